/*
 * Stands in for a low-level keyboard hook by turning Qt key events into Windows virtual-key
 * messages for a callback. InstallKeyHook puts this object as an event filter on the application.
 * eventFilter takes each key press or release at its window, MapKeyEvent picks the virtual key and
 * message, and KeyHookProc keeps the down and repeat state before calling KeyCallback. The virtual
 * key comes first from the X11 keycode, with keypad keys decided by NumLock, and otherwise from
 * Qt's key code. FeedKey enters the same path while installed.
 */
#include "KeyboardHook.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>

#include <array>
#include <utility>

namespace
{
    // Returned when neither the keycode nor Qt's key gives a virtual key.
    constexpr int VkUnknown = 0xFF;
    constexpr int VkF10 = 0x79;
    constexpr int VkLeftAlt = 0xA4;
    constexpr int VkRightAlt = 0xA5;

    // Virtual keys of the X11 keycodes (evdev code + 8) of a PC keyboard, by position, so the layout and
    // Shift do not change them. The keypad keys are apart: NumLock decides what they are.
    std::array<quint8, 256> buildKeycodeTable()
    {
        // Zero-filled: a zero entry means the keycode has no mapping, and virtualKeyOf then falls
        // back to Qt's key.
        std::array<quint8, 256> table{};
        // Fills consecutive keycodes from firstKeycode: run(9, ...) puts its 15 entries at
        // keycodes 9 through 23, in order.
        const auto run = [&table](int firstKeycode, std::initializer_list<int> keys) {
            int keycode = firstKeycode;
            for (int vk : keys)
                table[keycode++] = static_cast<quint8>(vk);
        };
        run(9, {0x1B, '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', 0xBD, 0xBB, 0x08, 0x09});
        run(24, {'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P', 0xDB, 0xDD, 0x0D, 0xA2});
        run(38, {'A', 'S', 'D', 'F', 'G', 'H', 'J', 'K', 'L', 0xBA, 0xDE, 0xC0, 0xA0, 0xDC});
        run(52, {'Z', 'X', 'C', 'V', 'B', 'N', 'M', 0xBC, 0xBE, 0xBF, 0xA1, 0x6A, 0xA4, 0x20, 0x14});
        run(67, {0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x90, 0x91});
        table[82] = 0x6D; // keypad -
        table[86] = 0x6B; // keypad +
        table[94] = 0xE2; // the extra key of ISO keyboards
        run(95, {0x7A, 0x7B});
        run(104, {0x0D, 0xA3, 0x6F, 0x2C, 0xA5});
        run(110, {0x24, 0x26, 0x21, 0x25, 0x27, 0x23, 0x28, 0x22, 0x2D, 0x2E});
        run(121, {0xAD, 0xAE, 0xAF});
        table[127] = 0x13;
        run(133, {0x5B, 0x5C, 0x5D});
        table[136] = 0xA9; // browser stop
        table[148] = 0xB7; // calculator
        table[163] = 0xB4; // mail
        table[164] = 0xAB; // favourites
        table[165] = 0xB6; // my computer
        run(166, {0xA6, 0xA7});
        run(171, {0xB0, 0xB3, 0xB1, 0xB2});
        table[179] = 0xB5; // media select
        run(180, {0xAC, 0xA8});
        // i from 0 to 11 fills keycodes 191 through 202 with 0x7C through 0x87.
        for (int i = 0; i < 12; ++i)
            table[191 + i] = static_cast<quint8>(0x7C + i); // F13 ... F24
        table[225] = 0xAA; // search
        return table;
    }

    struct KeypadKey
    {
        int keycode;
        int withNumLock; // the digit or the decimal point
        int withoutNumLock;
    };

    // Keycodes 82 and 86 are not listed here. Their keys do not change with NumLock, so they sit
    // in the main table.
    constexpr std::array<KeypadKey, 11> KeypadKeys{{
        {79, 0x67, 0x24},
        {80, 0x68, 0x26},
        {81, 0x69, 0x21},
        {83, 0x64, 0x25},
        {84, 0x65, 0x0C},
        {85, 0x66, 0x27},
        {87, 0x61, 0x23},
        {88, 0x62, 0x28},
        {89, 0x63, 0x22},
        {90, 0x60, 0x2D},
        {91, 0x6E, 0x2E},
    }};

    // The keysym (what the event carries as its native virtual key) is a keypad digit or decimal point:
    // XK_KP_0 ... XK_KP_9, XK_KP_Decimal, XK_KP_Separator. NumLock (and Shift against it) is already in it.
    bool keypadDigitKeysym(quint32 keysym)
    {
        return (keysym >= 0xFFB0 && keysym <= 0xFFB9) || keysym == 0xFFAE || keysym == 0xFFAC;
    }

    bool digitOrPointKey(int key)
    {
        // Used only when the event has no keysym: a digit, period or comma from Qt means the key
        // produced its NumLock value.
        return (key >= Qt::Key_0 && key <= Qt::Key_9) || key == Qt::Key_Period || key == Qt::Key_Comma;
    }

    // Without a keycode (no X11 or Wayland key event): by Qt's key, the US layout's symbols on their keys.
    int virtualKeyOfQtKey(int key, Qt::KeyboardModifiers modifiers)
    {
        // Keypad digits differ from the top row: keypad 7 gives 0x60 + 7 = 0x67, the top-row 7
        // gives '7'.
        const bool keypad = modifiers & Qt::KeypadModifier;
        // Qt's letter and digit key codes equal their ASCII codes, which are also their virtual
        // keys, so they pass through.
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return key;
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return keypad ? 0x60 + (key - Qt::Key_0) : key;
        // Qt's F keys are consecutive: F5 gives 0x70 + 4 = 0x74.
        if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
            return 0x70 + (key - Qt::Key_F1);
        static const std::pair<int, int> keypadKeys[] = {
            {Qt::Key_Asterisk, 0x6A}, {Qt::Key_Plus, 0x6B},  {Qt::Key_Minus, 0x6D},    {Qt::Key_Period, 0x6E},
            {Qt::Key_Comma, 0x6E},    {Qt::Key_Slash, 0x6F}, {Qt::Key_Enter, 0x0D},    {Qt::Key_Home, 0x24},
            {Qt::Key_Up, 0x26},       {Qt::Key_PageUp, 0x21}, {Qt::Key_Left, 0x25},    {Qt::Key_Clear, 0x0C},
            {Qt::Key_Right, 0x27},    {Qt::Key_End, 0x23},   {Qt::Key_Down, 0x28},     {Qt::Key_PageDown, 0x22},
            {Qt::Key_Insert, 0x2D},   {Qt::Key_Delete, 0x2E},
        };
        // Checked before the main list, so keypad * gives 0x6A rather than the '8' that the main
        // list gives the shifted 8.
        if (keypad) {
            for (const auto& [qtKey, vk] : keypadKeys) {
                if (qtKey == key)
                    return vk;
            }
        }
        static const std::pair<int, int> keys[] = {
            {Qt::Key_Escape, 0x1B},
            {Qt::Key_Tab, 0x09},
            {Qt::Key_Backtab, 0x09},
            {Qt::Key_Backspace, 0x08},
            {Qt::Key_Return, 0x0D},
            {Qt::Key_Enter, 0x0D},
            {Qt::Key_Insert, 0x2D},
            {Qt::Key_Delete, 0x2E},
            {Qt::Key_Pause, 0x13},
            {Qt::Key_Print, 0x2C},
            {Qt::Key_SysReq, 0x2C},
            {Qt::Key_Clear, 0x0C},
            {Qt::Key_Home, 0x24},
            {Qt::Key_End, 0x23},
            {Qt::Key_Left, 0x25},
            {Qt::Key_Up, 0x26},
            {Qt::Key_Right, 0x27},
            {Qt::Key_Down, 0x28},
            {Qt::Key_PageUp, 0x21},
            {Qt::Key_PageDown, 0x22},
            {Qt::Key_Shift, 0xA0},
            {Qt::Key_Control, 0xA2},
            {Qt::Key_Meta, 0x5B},
            {Qt::Key_Super_L, 0x5B},
            {Qt::Key_Super_R, 0x5C},
            {Qt::Key_Alt, 0xA4},
            {Qt::Key_AltGr, 0xA5},
            {Qt::Key_Menu, 0x5D},
            {Qt::Key_CapsLock, 0x14},
            {Qt::Key_NumLock, 0x90},
            {Qt::Key_ScrollLock, 0x91},
            {Qt::Key_Space, 0x20},
            {Qt::Key_Exclam, '1'},
            {Qt::Key_At, '2'},
            {Qt::Key_NumberSign, '3'},
            {Qt::Key_Dollar, '4'},
            {Qt::Key_Percent, '5'},
            {Qt::Key_AsciiCircum, '6'},
            {Qt::Key_Ampersand, '7'},
            {Qt::Key_Asterisk, '8'},
            {Qt::Key_ParenLeft, '9'},
            {Qt::Key_ParenRight, '0'},
            {Qt::Key_Minus, 0xBD},
            {Qt::Key_Underscore, 0xBD},
            {Qt::Key_Equal, 0xBB},
            {Qt::Key_Plus, 0xBB},
            {Qt::Key_BracketLeft, 0xDB},
            {Qt::Key_BraceLeft, 0xDB},
            {Qt::Key_BracketRight, 0xDD},
            {Qt::Key_BraceRight, 0xDD},
            {Qt::Key_Backslash, 0xDC},
            {Qt::Key_Bar, 0xDC},
            {Qt::Key_Semicolon, 0xBA},
            {Qt::Key_Colon, 0xBA},
            {Qt::Key_Apostrophe, 0xDE},
            {Qt::Key_QuoteDbl, 0xDE},
            {Qt::Key_QuoteLeft, 0xC0},
            {Qt::Key_AsciiTilde, 0xC0},
            {Qt::Key_Comma, 0xBC},
            {Qt::Key_Less, 0xBC},
            {Qt::Key_Period, 0xBE},
            {Qt::Key_Greater, 0xBE},
            {Qt::Key_Slash, 0xBF},
            {Qt::Key_Question, 0xBF},
            {Qt::Key_VolumeMute, 0xAD},
            {Qt::Key_VolumeDown, 0xAE},
            {Qt::Key_VolumeUp, 0xAF},
            {Qt::Key_MediaNext, 0xB0},
            {Qt::Key_MediaPrevious, 0xB1},
            {Qt::Key_MediaStop, 0xB2},
            {Qt::Key_MediaPlay, 0xB3},
            {Qt::Key_MediaTogglePlayPause, 0xB3},
            {Qt::Key_LaunchMail, 0xB4},
            {Qt::Key_LaunchMedia, 0xB5},
            {Qt::Key_Launch0, 0xB6},
            {Qt::Key_Calculator, 0xB7},
            {Qt::Key_Back, 0xA6},
            {Qt::Key_Forward, 0xA7},
            {Qt::Key_Refresh, 0xA8},
            {Qt::Key_Stop, 0xA9},
            {Qt::Key_Search, 0xAA},
            {Qt::Key_Favorites, 0xAB},
            {Qt::Key_HomePage, 0xAC},
        };
        // The first match wins, so each symbol maps to the key that carries it, whether shifted or
        // not.
        for (const auto& [qtKey, vk] : keys) {
            if (qtKey == key)
                return vk;
        }
        return VkUnknown;
    }

    int virtualKeyOf(const QKeyEvent& event)
    {
        // Zero means the event carries no keycode. Codes of 256 and up lie outside the table and
        // also fall back to Qt's key.
        const quint32 keycode = event.nativeScanCode();
        if (keycode > 0 && keycode < 256) {
            // Keypad keys are tested before the table, whose entries for these keycodes stay zero.
            for (const KeypadKey& pad : KeypadKeys) {
                if (pad.keycode != static_cast<int>(keycode))
                    continue;
                const quint32 keysym = event.nativeVirtualKey();
                // The keysym already reflects NumLock and Shift. Only without one does Qt's key
                // decide.
                const bool digit = keysym != 0 ? keypadDigitKeysym(keysym) : digitOrPointKey(event.key());
                return digit ? pad.withNumLock : pad.withoutNumLock;
            }
            // Built on first use and kept for every later event.
            static const std::array<quint8, 256> table = buildKeycodeTable();
            if (table[keycode] != 0)
                return table[keycode];
        }
        return virtualKeyOfQtKey(event.key(), event.modifiers());
    }
} // namespace

KeyboardHook::KeyboardHook(SystemKeys systemKeys, QObject* owner)
    : QObject(owner)
    , m_countSystemKeys(systemKeys == CountSystemKeys)
{
}

KeyboardHook::~KeyboardHook()
{
    RemoveKeyHook();
}

void KeyboardHook::InstallKeyHook()
{
    QCoreApplication* application = QCoreApplication::instance();
    // Without an application there is nothing to filter. A second install while installed would
    // add the filter twice, so it does nothing.
    if (!application || HookHandle)
        return;
    application->installEventFilter(this);
    // A QPointer: if the application object goes first, HookHandle becomes null and RemoveKeyHook
    // skips the removal.
    HookHandle = application;
}

void KeyboardHook::RemoveKeyHook()
{
    if (!HookHandle)
        return;
    HookHandle->removeEventFilter(this);
    HookHandle = nullptr;
}

bool KeyboardHook::IsInstalled() const
{
    return !HookHandle.isNull();
}

void KeyboardHook::KeyHookProc(int nCode, quint32 wParam, int vkCode)
{
    // Keys typed into other programs are never reported.
    if (!QGuiApplication::focusWindow() || nCode != HC_ACTION)
        return;
    // A press of the same key as the last one counts as a repeat. Pressing A, then A again while
    // held, reports the second with a repeat of true.
    if (vkCode == LastDownKey) {
        IsRepeat = true;
    } else {
        IsRepeat = false;
        LastDownKey = vkCode;
    }
    switch (wParam) {
    case WM_KEYDOWN:
        IsKeyDown = true;
        break;
    case WM_KEYUP:
        IsKeyDown = false;
        // Clearing the last key means the next press of the same key is not a repeat.
        LastDownKey = 0;
        IsRepeat = false;
        break;
    // Without CountSystemKeys the down state is left as it was, and the callback still runs with
    // that old state.
    case WM_SYSKEYDOWN:
        if (m_countSystemKeys)
            IsKeyDown = true;
        break;
    case WM_SYSKEYUP:
        if (m_countSystemKeys)
            IsKeyDown = false;
        break;
    default:
        break;
    }
    if (KeyCallback) {
        // A copy: the receiver may rebind the callback or end its owner, and this copy with it.
        const auto callback = KeyCallback;
        callback(vkCode, IsKeyDown, IsRepeat);
    }
}

void KeyboardHook::FeedKey(int virtualKey, quint32 message)
{
    // Dropped while not installed, like a real key.
    if (IsInstalled())
        KeyHookProc(HC_ACTION, message, virtualKey);
}

std::optional<HookKey> KeyboardHook::MapKeyEvent(const QKeyEvent& event)
{
    const bool press = event.type() == QEvent::KeyPress;
    if (!press && event.type() != QEvent::KeyRelease)
        return std::nullopt;
    // X11 repeats a held key as release and press pairs; without the releases it repeats as presses.
    if (!press && event.isAutoRepeat())
        return std::nullopt;
    const int vk = virtualKeyOf(event);
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    // Ctrl with Alt keeps a key ordinary: Alt+Tab gives WM_SYSKEYDOWN, Ctrl+Alt+Del gives
    // WM_KEYDOWN for Del. The Alt keys and F10 are always system keys.
    const bool altWithoutCtrl = (modifiers & Qt::AltModifier) && !(modifiers & Qt::ControlModifier);
    const bool system = vk == VkF10 || vk == VkLeftAlt || vk == VkRightAlt || altWithoutCtrl;
    if (press)
        return HookKey{vk, system ? WM_SYSKEYDOWN : WM_KEYDOWN};
    return HookKey{vk, system ? WM_SYSKEYUP : WM_KEYUP};
}

bool KeyboardHook::eventFilter(QObject* watched, QEvent* event)
{
    // A key passes the filter at its window and again at each widget it is handed on to: take it once.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && watched->isWindowType()) {
        if (const std::optional<HookKey> key = MapKeyEvent(*static_cast<QKeyEvent*>(event)))
            KeyHookProc(HC_ACTION, key->message, key->virtualKey);
    }
    // Always false, so every event carries on to its receiver unchanged.
    return false;
}

#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QKeyEvent;

// The key messages and the hook code of the Windows low-level keyboard hook, which this one reports alike.
constexpr quint32 WM_KEYDOWN = 0x0100;
constexpr quint32 WM_KEYUP = 0x0101;
constexpr quint32 WM_SYSKEYDOWN = 0x0104;
constexpr quint32 WM_SYSKEYUP = 0x0105;
constexpr int HC_ACTION = 0;

// One key as the hook sees it: its Windows virtual key and message.
struct HookKey
{
    int virtualKey;
    quint32 message;
};

// Watches the application's keyboard while installed, as a low-level keyboard hook: each key pressed or
// released while a window of ours is active goes once, with its Windows virtual key, to KeyCallback
// (keyCode, downOrUp, aotu); no key is ever eaten. Each owner keeps its own copy, a child of the owner,
// so it is removed with it. Only a copy made with CountSystemKeys takes the system-key messages (F10, keys
// while Alt is held) as presses and releases; the others keep the down state they had. GUI thread.
class KeyboardHook : public QObject
{
    Q_OBJECT

public:
    enum SystemKeys
    {
        IgnoreSystemKeys,
        CountSystemKeys,
    };

    KeyboardHook(SystemKeys systemKeys, QObject* owner);
    ~KeyboardHook() override;

    // The owner installs only while the copy is not installed; removing may be repeated.
    void InstallKeyHook();
    void RemoveKeyHook();
    bool IsInstalled() const;

    // One key event; reports it to KeyCallback unless no window of ours is active or nCode is not HC_ACTION.
    void KeyHookProc(int nCode, quint32 wParam, int vkCode);

    // Test entry: one key delivered to this copy as the system delivers it while the copy is installed.
    void FeedKey(int virtualKey, quint32 message);
    // The virtual key and message of a key event, by its physical key (the X11 keycode) where the event
    // carries one, so Shift does not change it; keypad keys follow NumLock. An auto-repeat release gives
    // nothing, so a held key arrives as repeated presses.
    static std::optional<HookKey> MapKeyEvent(const QKeyEvent& event);

    // Stays bound when the copy is removed; replaced by the owner's next binding.
    std::function<void(int keyCode, bool downOrUp, bool aotu)> KeyCallback;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const bool m_countSystemKeys;
    QPointer<QObject> HookHandle; // the application object the filter sits on; null while not installed
    qint32 LastDownKey = 0;
    bool IsKeyDown = false;
    bool IsRepeat = false;
};

#include "HIDUsbSim.h"
#include "core/ButtonMacroFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

// Writes <folder>/devices.ini for VVM_SIM_DEVICES and the record it names: the built-in devices, the cable
// mouse holding a macro on every button but the left one, which keeps its click, in every profile (bench2 ..
// bench16, ten key presses and releases each). scripts/bench-delay.sh opens that mouse, switches its profile
// and imports its configuration, nothing edited.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: vvm_bench_macromouse <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    FlashDataMap record = HIDUsbSim::factoryRecord(HIDUsbSim::Model1Mid);
    for (int button = 1; button < 16; ++button) {
        record.keyFunctions[button] = KeyFunction{KeyMacro, uint8_t(button), 1};
        MacroBlock block{};
        SetMacroBlockName(block, QStringLiteral("bench%1").arg(button + 1));
        block.count = 20;
        for (int e = 0; e < block.count; ++e)
            block.events[e] = KeyEvent{uint8_t(e % 2), 1, uint16_t(0x04 + (button + e / 2) % 26), 10};
        record.macroBlocks[button] = block;
    }
    QFile recordFile(folder.filePath(QStringLiteral("macro-mouse.bin")));
    QFile devices(folder.filePath(QStringLiteral("devices.ini")));
    const QByteArray groups = "[Device1]\nrecord=macro-mouse.bin\n"
                              "[Device2]\ntype=receiver\nkhz=4\nmid=0x12\nbattery=80\n"
                              "[Device3]\ntype=receiver\nkhz=1\npower=false\n";
    if (!recordFile.open(QIODevice::WriteOnly)
        || recordFile.write(reinterpret_cast<const char*>(&record), sizeof record) != qint64(sizeof record)
        || !devices.open(QIODevice::WriteOnly) || devices.write(groups) != groups.size()) {
        std::fprintf(stderr, "vvm_bench_macromouse: cannot write in %s\n", argv[1]);
        return 1;
    }
    return 0;
}

// A screen device's answers: the first 40 bytes are the packet sent, the rest the device's answer, read as
// the exchange reads it. An answer accepted must echo the packet and carry a valid checksum.

#include "core/ScreenPacket.h"
#include "fuzz/FuzzInput.h"

#include <QtEndian>

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput::setUp();
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    const QByteArray packet = bytes.left(ScreenPacketLength);
    const QByteArray answer = bytes.mid(ScreenPacketLength);
    PacketChecksum(answer);
    if (ScreenAnswerValid(packet, answer)
        && (!PacketChecksumValid(answer) || answer.left(7) != packet.left(7))) {
        std::fprintf(stderr, "screen packet: an answer accepted without its echo or its checksum\n");
        std::abort();
    }
    // The clock packet of any time the input names carries its own checksum.
    const QDateTime time = QDateTime::fromSecsSinceEpoch(qint64(qFromLittleEndian<quint32>(
        bytes.leftJustified(4, '\0').constData())));
    if (!PacketChecksumValid(ClockPacket(time))) {
        std::fprintf(stderr, "screen packet: a clock packet with a wrong checksum\n");
        std::abort();
    }
    return 0;
}

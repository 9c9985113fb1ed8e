/*
 * Turns a scheme into its fixed-size byte image and back, one field at a time at fixed offsets.
 * toBytes and fromBytes use the same offsets, so a field moved in one has to move in the other or
 * records no longer survive a round trip. The reserved arrays are copied too, which leaves no byte
 * of the image uncovered.
 */
#include "appearance/AppearanceScheme.h"

#include "platform/NamedRecordFile.h"

#include <QtEndian>
#include <algorithm>

namespace {
template <std::size_t N> void putBytes(QByteArray& out, int at, const std::array<quint8, N>& a) {
    std::copy(a.begin(), a.end(), reinterpret_cast<quint8*>(out.data()) + at);
}
template <std::size_t N> void getBytes(const QByteArray& in, int at, std::array<quint8, N>& a) {
    std::copy_n(reinterpret_cast<const quint8*>(in.constData()) + at, N, a.begin());
}
void putColor(QByteArray& out, int at, quint32 c) {
    // schemeColor(16, 24, 32) is 0x201810 and is stored as the bytes 10 18 20 00, whatever the
    // byte order of the host.
    qToLittleEndian(c, out.data() + at);
}
quint32 getColor(const QByteArray& in, int at) {
    return qFromLittleEndian<quint32>(in.constData() + at);
}
} // namespace

QString TAppearanceScheme::schemeName() const {
    return NamedRecordFile::nameFieldText(Name.data());
}

void TAppearanceScheme::setSchemeName(const QString& name) {
    NamedRecordFile::setNameField(Name.data(), name);
}

QByteArray TAppearanceScheme::toBytes() const {
    QByteArray out(RecordSize, '\0');
    putBytes(out, 0, Name);
    putBytes(out, 256, Reserved256);
    putBytes(out, 259, LineWidth);
    putBytes(out, 267, Reserved267);
    putColor(out, 272, BackgroundColor);
    putColor(out, 276, SelectionColor);
    putColor(out, 280, RulerLineColor);
    putColor(out, 284, RulerValueColor);
    putBytes(out, 288, Reserved288);
    // Channel 7 takes bytes 324 to 327 and so ends right before the next reserved block.
    for (int c = 0; c < 8; ++c)
        putColor(out, 296 + 4 * c, LineColor[c]);
    putBytes(out, 328, Reserved328);
    return out;
}

TAppearanceScheme TAppearanceScheme::fromBytes(const QByteArray& in) {
    // Q_ASSERT is compiled out of release builds, so the caller has to guarantee the length; the
    // copies below do not check it.
    Q_ASSERT(in.size() >= RecordSize);
    TAppearanceScheme s;
    getBytes(in, 0, s.Name);
    getBytes(in, 256, s.Reserved256);
    getBytes(in, 259, s.LineWidth);
    getBytes(in, 267, s.Reserved267);
    s.BackgroundColor = getColor(in, 272);
    s.SelectionColor = getColor(in, 276);
    s.RulerLineColor = getColor(in, 280);
    s.RulerValueColor = getColor(in, 284);
    getBytes(in, 288, s.Reserved288);
    for (int c = 0; c < 8; ++c)
        s.LineColor[c] = getColor(in, 296 + 4 * c);
    getBytes(in, 328, s.Reserved328);
    return s;
}

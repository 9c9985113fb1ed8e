#pragma once
// The appearance scheme: how a graph looks (colours and line widths), a 360-byte
// little-endian record with a length-prefixed name. Records are only ever copied whole, so
// the reserved bytes and the name bytes past the name travel unchanged.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

struct TAppearanceScheme {
    static constexpr int RecordSize = 360;

    std::array<quint8, 256> Name{}; // byte 0 the length, then the characters
    std::array<quint8, 3> Reserved256{};
    std::array<quint8, 8> LineWidth{}; // per plot channel
    std::array<quint8, 5> Reserved267{};
    quint32 BackgroundColor = 0; // colours: low byte red, then green, then blue
    quint32 SelectionColor = 0;
    quint32 RulerLineColor = 0;
    quint32 RulerValueColor = 0;
    std::array<quint8, 8> Reserved288{};
    std::array<quint32, 8> LineColor{}; // per plot channel
    std::array<quint8, 32> Reserved328{};

    // The name as text; each byte is one character of the single-byte code page (Latin-1).
    QString schemeName() const;
    // Sets the name, cut to 255 characters; bytes past the new name keep their content.
    void setSchemeName(const QString& name);

    QByteArray toBytes() const;
    // bytes must hold at least RecordSize bytes.
    static TAppearanceScheme fromBytes(const QByteArray& bytes);

    bool operator==(const TAppearanceScheme&) const = default;
};

// A colour value from its parts, in the record's byte order.
constexpr quint32 schemeColor(quint8 red, quint8 green, quint8 blue) {
    return quint32(red) | quint32(green) << 8 | quint32(blue) << 16;
}
constexpr quint8 colorRed(quint32 c) {
    return quint8(c);
}
constexpr quint8 colorGreen(quint32 c) {
    return quint8(c >> 8);
}
constexpr quint8 colorBlue(quint32 c) {
    return quint8(c >> 16);
}

/*
 * Keeps the session settings as one fixed buffer of Size bytes and reads and writes each field at
 * its offset constant: integers as little-endian bytes, texts as Latin-1 inside their fields. The
 * named getters and setters pass those offsets to the raw int32, uint16 and text helpers. setFont
 * and storedFont convert between a QFont and the family, size, weight, bold and italic fields. The
 * buffer stays Size bytes long, because the constructor and clear fill exactly Size bytes and
 * overwriteFrom only writes over existing bytes.
 */
#include "SessionRecord.h"

SessionRecord::SessionRecord()
    : data(Size, '\0')
{
}

void SessionRecord::clear()
{
    // fill with a size argument also resizes, so the record has exactly Size bytes afterwards.
    data.fill('\0', Size);
}

void SessionRecord::overwriteFrom(const QByteArray &image)
{
    // A longer image is cut at Size, so a 2000-byte image copies only its first 1340 bytes.
    const int count = qMin(image.size(), int(Size));
    for (int i = 0; i < count; ++i)
        data[i] = image.at(i);
}

qint32 SessionRecord::int32At(int offset) const
{
    // The quint8 cast comes before widening, so a byte such as 0xFF becomes 255 and is not
    // sign-extended when char is signed.
    const auto byte = [this, offset](int i) { return quint32(quint8(data.at(offset + i))); };
    // Example: bytes 01 02 00 00 give 0x0201 = 513.
    return qint32(byte(0) | (byte(1) << 8) | (byte(2) << 16) | (byte(3) << 24));
}

void SessionRecord::setInt32At(int offset, qint32 value)
{
    // Shifting the unsigned copy keeps negative values byte-exact: -1 is stored as FF FF FF FF.
    const quint32 v = quint32(value);
    for (int i = 0; i < 4; ++i)
        data[offset + i] = char((v >> (8 * i)) & 0xFF);
}

quint16 SessionRecord::uint16At(int offset) const
{
    // Example: bytes 50 00 give 80.
    return quint16(quint8(data.at(offset)) | (quint8(data.at(offset + 1)) << 8));
}

void SessionRecord::setUint16At(int offset, quint16 value)
{
    data[offset] = char(value & 0xFF);
    data[offset + 1] = char((value >> 8) & 0xFF);
}

QString SessionRecord::textAt(int offset, int size) const
{
    int length = 0;
    // The scan is bounded by size, so a field with no NUL ends at its own last byte and never runs
    // into the next field.
    while (length < size && data.at(offset + length) != '\0')
        ++length;
    return QString::fromLatin1(data.constData() + offset, length);
}

void SessionRecord::setTextAt(int offset, int size, const QString &text)
{
    // The whole field is zeroed first, so a shorter text leaves no tail of the previous one.
    for (int i = 0; i < size; ++i)
        data[offset + i] = '\0';
    // Characters, not UTF-16 units: a character beyond the BMP is one "?", never two.
    const QVector<uint> characters = text.toUcs4();
    // At most size - 1 characters are stored, so the last byte stays NUL. With UserNameSize 32, at
    // most 31 characters are kept, and an empty text leaves the field all zeros.
    const int count = qMin(characters.size(), size - 1);
    for (int i = 0; i < count; ++i) {
        const uint c = characters.at(i);
        // Code points up to 0xFF are exactly Latin-1, so char(c) round-trips through fromLatin1 in
        // textAt.
        data[offset + i] = c <= 0xFF ? char(c) : '?';
    }
}

QString SessionRecord::serverAddress() const
{
    return textAt(ServerAddressOffset, ServerAddressSize);
}

void SessionRecord::setServerAddress(const QString &address)
{
    setTextAt(ServerAddressOffset, ServerAddressSize, address);
}

QString SessionRecord::userName() const
{
    return textAt(UserNameOffset, UserNameSize);
}

void SessionRecord::setUserName(const QString &name)
{
    setTextAt(UserNameOffset, UserNameSize, name);
}

QString SessionRecord::startApplication() const
{
    return textAt(StartApplicationOffset, StartApplicationSize);
}

void SessionRecord::setStartApplication(const QString &application)
{
    setTextAt(StartApplicationOffset, StartApplicationSize, application);
}

QString SessionRecord::fontFamily() const
{
    return textAt(FontFamilyOffset, FontFamilySize);
}

void SessionRecord::setFontFamily(const QString &family)
{
    setTextAt(FontFamilyOffset, FontFamilySize, family);
}

QString SessionRecord::defaultDirectory() const
{
    return textAt(DefaultDirectoryOffset, DefaultDirectorySize);
}

qint32 SessionRecord::pointSize() const
{
    return int32At(PointSizeOffset);
}

void SessionRecord::setPointSize(qint32 size)
{
    setInt32At(PointSizeOffset, size);
}

qint32 SessionRecord::weight() const
{
    return int32At(WeightOffset);
}

void SessionRecord::setWeight(qint32 weight)
{
    setInt32At(WeightOffset, weight);
}

bool SessionRecord::bold() const
{
    return int32At(BoldOffset) != 0;
}

void SessionRecord::setBold(bool bold)
{
    setInt32At(BoldOffset, bold ? 1 : 0);
}

bool SessionRecord::italic() const
{
    return int32At(ItalicOffset) != 0;
}

void SessionRecord::setItalic(bool italic)
{
    setInt32At(ItalicOffset, italic ? 1 : 0);
}

qint32 SessionRecord::stamp() const
{
    return int32At(StampOffset);
}

void SessionRecord::setStamp(qint32 stamp)
{
    setInt32At(StampOffset, stamp);
}

quint16 SessionRecord::serverPort() const
{
    return uint16At(ServerPortOffset);
}

void SessionRecord::setServerPort(quint16 port)
{
    setUint16At(ServerPortOffset, port);
}

void SessionRecord::setFont(const QFont &font)
{
    setFontFamily(font.family());
    setPointSize(font.pointSize());
    setWeight(font.weight());
    // With the Qt 5 weight scale, Medium (57) and lighter are stored as not bold, while DemiBold
    // (63) and heavier are stored as bold.
    setBold(font.weight() > 57);
    setItalic(font.style() != QFont::StyleNormal);
}

QFont SessionRecord::storedFont() const
{
    QFont font;
    const QString family = fontFamily();
    // An empty family keeps the application's own rather than asking for a nameless one.
    if (!family.isEmpty())
        font.setFamily(family);
    // A zero or negative size, as in a cleared record, keeps QFont's default point size.
    if (pointSize() > 0)
        font.setPointSize(pointSize());
    // Only the bold flag is read back, so a font saved at weight 63 is restored at 75.
    font.setWeight(bold() ? 75 : 50);
    font.setItalic(italic());
    return font;
}

#pragma once
// The image of "sessionsettings.dat": a fixed 1340-byte record, integers little-endian, texts
// Latin-1 and NUL-terminated within their fields. Every field is read and written byte by byte at
// its offset, so the file layout never depends on the compiler's struct layout.

#include <QByteArray>
#include <QFont>
#include <QString>

class SessionRecord
{
public:
    static constexpr int Size = 1340;

    // Offsets and sizes of the fields.
    static constexpr int ServerAddressOffset = 32;
    static constexpr int ServerAddressSize = 64;
    static constexpr int UserNameOffset = 96;
    static constexpr int UserNameSize = 32;
    static constexpr int StartApplicationOffset = 160;
    static constexpr int StartApplicationSize = 64;
    static constexpr int FontFamilyOffset = 224;
    static constexpr int FontFamilySize = 64;
    static constexpr int PointSizeOffset = 288;
    static constexpr int WeightOffset = 292;
    static constexpr int BoldOffset = 296;
    static constexpr int ItalicOffset = 300;
    static constexpr int StampOffset = 304;
    static constexpr int ServerPortOffset = 308;
    static constexpr int DefaultDirectoryOffset = 310;
    static constexpr int DefaultDirectorySize = 1026;

    // Written into every saved record.
    static constexpr qint32 Stamp = 0x80E3E2;

    SessionRecord();

    // All 1340 bytes zero.
    void clear();

    const QByteArray &bytes() const { return data; }
    // Copies up to Size bytes over the start of the record; a shorter image leaves the rest as it
    // was.
    void overwriteFrom(const QByteArray &image);

    QString serverAddress() const;
    void setServerAddress(const QString &address);
    QString userName() const;
    void setUserName(const QString &name);
    QString startApplication() const;
    void setStartApplication(const QString &application);
    QString fontFamily() const;
    void setFontFamily(const QString &family);
    QString defaultDirectory() const;

    qint32 pointSize() const;
    void setPointSize(qint32 size);
    qint32 weight() const;
    void setWeight(qint32 weight);
    bool bold() const;
    void setBold(bool bold);
    bool italic() const;
    void setItalic(bool italic);
    qint32 stamp() const;
    void setStamp(qint32 stamp);
    quint16 serverPort() const;
    void setServerPort(quint16 port);

    // Family, point size, weight, bold (weight above 57) and italic from a font.
    void setFont(const QFont &font);
    // The program font the record describes: its family, its point size when above 0, weight 75
    // when bold else 50, italic when the italic field is set. The weight field is not used.
    QFont storedFont() const;

    // Raw little-endian access, for any offset inside the record.
    qint32 int32At(int offset) const;
    void setInt32At(int offset, qint32 value);
    quint16 uint16At(int offset) const;
    void setUint16At(int offset, quint16 value);
    // The text of a field: up to its first NUL, or the whole field when it holds none.
    QString textAt(int offset, int size) const;
    // Clears the field, then stores at most size - 1 characters of text as Latin-1 ("?" for a
    // character outside Latin-1), so the field always ends in a NUL.
    void setTextAt(int offset, int size, const QString &text);

private:
    QByteArray data;
};

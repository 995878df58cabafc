#pragma once

#include <QFile>
#include <QString>
#include <QStringView>

// One conversation log: a UTF-8 file that lines are appended to as given, one line each. Opened at
// the first line written (never truncated), written without a buffer so each line is on disk at
// once, and closed again by whoever keeps many of them. Only a regular file is ever opened: a FIFO
// or a device would block or swallow the lines. The file holds a private conversation, so it is
// readable and writable by its owner only. A line that would take the file past rotateBytes first
// moves it aside to NAME.1 (replacing the one there) and starts NAME afresh: a log costs at most
// twice that on disk.
class ConversationLogFile
{
public:
    static constexpr qint64 DefaultRotateBytes = qint64(16) << 20;

    static QString roomFileName() { return QStringLiteral("room.log"); }
    // A file name for a conversation partner that any file system accepts and that no other
    // partner, nor the room, can share. Long names are shortened and end in a hash of the nick.
    static QString partnerFileName(const QString &nick);
    static QString rotatedPath(const QString &path) { return path + QStringLiteral(".1"); }

    explicit ConversationLogFile(QString path, qint64 rotateBytes = DefaultRotateBytes)
        : m_path(std::move(path)), m_rotateBytes(rotateBytes)
    {}

    const QString &path() const { return m_path; }
    bool isOpen() const { return m_file.isOpen(); }
    // Opens the file for appending when it is not open; false with the reason when it cannot be.
    bool open(QString *error);
    // Appends one line, opening the file first if need be. On failure no part of the line stays
    // in the file, the file is closed (the next line tries again) and error says why.
    bool write(QStringView rawLine, QString *error);
    void close() { m_file.close(); }

private:
    bool rotate(QString *error);

    QString m_path;
    qint64 m_rotateBytes;
    QFile m_file;
};

/*
 * Records whether the program starts at log-on and reads back which program is registered. On
 * Windows the three public functions go through the current settings store, as a run-key value
 * holding the quoted program path. Elsewhere they write and parse a desktop entry in the user's
 * autostart folder. writeEntry quotes the path with quoteArgument and then escapes it with
 * escapeValue, and readAutostart undoes both with unescapeValue and firstArgument.
 */
#include "autostart.h"

#include "settingsstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <iterator>

namespace {

QString thisProgram()
{
    return QCoreApplication::applicationFilePath();
}

#ifdef Q_OS_WIN

const QString RunKey = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\run");
const QString ValueName = QStringLiteral("orvchat");

bool writeCommand(const QString &command)
{
    return SettingsStore::current().write(RunKey, ValueName, command);
}

#else

// Desktop entry values are strings with the escapes \s \n \t \r and \\: each character that is
// written escaped, and the letter that stands for it after the backslash.
struct ValueEscape
{
    char16_t character;
    char16_t letter;
};
constexpr ValueEscape ValueEscapes[] = {
    {u'\\', u'\\'}, {u'\n', u'n'}, {u'\t', u't'}, {u'\r', u'r'}};

// Each character listed in ValueEscapes becomes a backslash and its letter, and every other
// character is copied as is. For example, a tab becomes backslash-t and a backslash becomes two
// backslashes.
QString escapeValue(const QString &value)
{
    QString escaped;
    for (const QChar c : value) {
        const auto *escape = std::find_if(std::begin(ValueEscapes), std::end(ValueEscapes),
                                          [c](const ValueEscape &e) { return e.character == c; });
        if (escape == std::end(ValueEscapes)) {
            escaped += c;
        } else {
            escaped += u'\\';
            escaped += QChar(escape->letter);
        }
    }
    return escaped;
}

QString unescapeValue(const QString &value)
{
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash that ends the value has no letter after it, so it is kept as a plain
        // character.
        if (value[i] != u'\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        const QChar letter = value[++i];
        const auto *escape =
            std::find_if(std::begin(ValueEscapes), std::end(ValueEscapes),
                         [letter](const ValueEscape &e) { return e.letter == letter; });
        if (letter == u's')
            text += u' '; // read, never written: a blank is written as itself
        else if (escape != std::end(ValueEscapes))
            text += QChar(escape->character);
        else
            text += letter; // any other character stands for itself
    }
    return text;
}

// One Exec argument in double quotes, with ", `, $ and \ escaped and % doubled, so that no
// character of the path is taken for a field code or by a shell.
QString quoteArgument(const QString &argument)
{
    // For example, /opt/50%/a b comes out as "/opt/50%%/a b", and a $ becomes \$. escapeValue then
    // doubles that backslash in the file.
    QString quoted(u'"');
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
        if (c == u'%')
            quoted += u'%';
    }
    return quoted + u'"';
}

// The program an Exec value starts: its first argument, quoted or not.
bool firstArgument(const QString &exec, QString &program)
{
    // Undoes quoteArgument. For `"/opt/a b" --x` the result is /opt/a b. An unclosed quote or an
    // empty argument returns false and leaves program unchanged.
    qsizetype i = 0;
    while (i < exec.size() && exec[i].isSpace())
        ++i;
    QString argument;
    if (i < exec.size() && exec[i] == u'"') {
        bool closed = false;
        for (++i; i < exec.size(); ++i) {
            if (exec[i] == u'"') {
                closed = true;
                break;
            }
            // Inside quotes a backslash takes the next character literally. A backslash that ends
            // the text is kept.
            if (exec[i] == u'\\' && i + 1 < exec.size())
                ++i;
            argument += exec[i];
        }
        if (!closed)
            return false;
    } else {
        while (i < exec.size() && !exec[i].isSpace())
            argument += exec[i++];
    }
    // This runs after quote handling, so it reverses the doubling that quoteArgument did.
    argument.replace(QLatin1String("%%"), QLatin1String("%"));
    if (argument.isEmpty())
        return false;
    program = argument;
    return true;
}

QString entryPath()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // With no config location there is no path. writeEntry then fails, and readAutostart cannot
    // open the file, so registered keeps its old value.
    if (config.isEmpty())
        return {};
    return config + QStringLiteral("/autostart/orvchat.desktop");
}

bool writeEntry(const QString &program, bool enabled)
{
    const QString path = entryPath();
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Name=Velmora Messenger\n");
    // An empty program gives an entry without an Exec line. readAutostart then leaves registered
    // as it was.
    if (!program.isEmpty())
        text += QStringLiteral("Exec=%1\n").arg(escapeValue(quoteArgument(program)));
    text += QStringLiteral("Terminal=false\n");
    if (!enabled)
        text += QStringLiteral("Hidden=true\n");
    text += QStringLiteral("X-GNOME-Autostart-enabled=%1\n")
                .arg(enabled ? QLatin1String("true") : QLatin1String("false"));

    // QSaveFile replaces the entry only on commit, so a failed write leaves the previous entry
    // whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

#endif

} // namespace

bool enableAutostart(const QString &program)
{
    // An empty argument means this executable.
    const QString path = program.isEmpty() ? thisProgram() : program;
    if (path.isEmpty())
        return false;
#ifdef Q_OS_WIN
    // Quoted, so that a path with blanks cannot be read as a shorter program plus arguments.
    return writeCommand(u'"' + QDir::toNativeSeparators(path) + u'"');
#else
    return writeEntry(path, true);
#endif
}

bool disableAutostart()
{
#ifdef Q_OS_WIN
    return SettingsStore::current().remove(RunKey, ValueName);
#else
    // The entry is rewritten with this executable. Any other program passed earlier to
    // enableAutostart is replaced, although the entry stays switched off.
    return writeEntry(thisProgram(), false);
#endif
}

void readAutostart(QString &registered)
{
#ifdef Q_OS_WIN
    const QVariant value = SettingsStore::current().read(RunKey, ValueName);
    if (!value.isValid())
        return;
    // A stored value that holds a number can come back as an int, so it is turned back into text.
    QString command =
        value.typeId() == QMetaType::Int ? QString::number(value.toInt()) : value.toString();
    // Strips the quotes added by enableAutostart. For example, "C:\a b\x.exe" with its quotes
    // becomes C:\a b\x.exe. A command with more after the closing quote does not end in a quote
    // and is kept whole.
    if (command.size() >= 2 && command.startsWith(u'"') && command.endsWith(u'"'))
        command = command.mid(1, command.size() - 2);
    registered = command;
#else
    QFile file(entryPath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    bool inEntry = false;
    bool enabled = true;
    bool hasExec = false;
    QString exec;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            // Only keys inside the [Desktop Entry] group count. A later Exec line replaces an
            // earlier one.
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inEntry || line.startsWith(u'#') || equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = unescapeValue(line.mid(equals + 1).trimmed());
        if (key == QLatin1String("Exec")) {
            exec = value;
            hasExec = true;
        } else if ((key == QLatin1String("Hidden") && value == QLatin1String("true")) ||
                   (key == QLatin1String("X-GNOME-Autostart-enabled") &&
                    value == QLatin1String("false"))) {
            enabled = false;
        }
    }
    // An entry that is switched off clears registered. An enabled entry without Exec, or one whose
    // Exec cannot be parsed, leaves registered unchanged.
    if (!enabled)
        registered.clear();
    else if (hasExec)
        firstArgument(exec, registered);
#endif
}

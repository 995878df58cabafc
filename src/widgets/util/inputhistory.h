#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

class QAbstractScrollArea;
class QLineEdit;

// What an input box sent, walked back with Up and forward again with Down, as in a shell: the
// last MaxLines lines, kept only while the program runs. Down past the newest line gives back
// what was being typed before the walk began. PageUp and PageDown in the box scroll the chat view
// it writes to, so reading back never needs the mouse.
class InputHistory : public QObject
{
    Q_OBJECT // found among the box's children by type
        public : static constexpr int MaxLines = 200;

    // Watches input (and is owned by it); view is the chat view PageUp and PageDown scroll.
    InputHistory(QLineEdit *input, QAbstractScrollArea *view);

    // A line that went out; the same line twice in a row is kept once.
    void add(const QString &line);
    const QStringList &lines() const { return m_lines; }
    // Forgets every line: the box is about to write to someone else.
    void clear();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void step(int direction);
    void scrollView(int direction);

    QLineEdit *m_input;
    QPointer<QAbstractScrollArea> m_view;
    QStringList m_lines;
    qsizetype m_position = 0; // m_lines.size() while not walking
    QString m_draft;
};

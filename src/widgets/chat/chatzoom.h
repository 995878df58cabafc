#pragma once

#include <QObject>

class QWidget;

// How large the conversation views draw their text, as a factor of the size each line was
// written at: one setting for every view of the program, kept among the user's settings.
// Ctrl+plus and Ctrl+minus step through a fixed row of factors, Ctrl+0 goes back to 1, and so
// does Ctrl with the wheel over a view.
class ChatZoom : public QObject
{
    Q_OBJECT
public:
    static ChatZoom &instance();

    qreal factor() const { return m_percent / 100.0; }
    int percent() const { return m_percent; }

    // The keys for a window whose views follow the zoom, active anywhere in that window.
    static void addShortcuts(QWidget *window);

public slots:
    void zoomIn() { step(1); }
    void zoomOut() { step(-1); }
    void reset() { setPercent(100); }
    // Moves the given number of steps up (positive) or down, within the row.
    void step(int steps);
    // Taken as the nearest factor of the row.
    void setPercent(int percent);

signals:
    void changed();

private:
    ChatZoom();

    int m_percent = 100;
};

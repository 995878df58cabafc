#include "chatzoom.h"

#include "platform/settingsstore.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

constexpr std::array kSteps{50, 67, 75, 80, 90, 100, 110, 125, 150, 175, 200, 250, 300};

const QString kSection = QStringLiteral("Store");
const QString kName = QStringLiteral("chatzoom");

int stepIndexOf(int percent)
{
    const auto nearest = std::min_element(kSteps.begin(), kSteps.end(), [percent](int a, int b) {
        return std::abs(a - percent) < std::abs(b - percent);
    });
    return int(nearest - kSteps.begin());
}

} // namespace

ChatZoom::ChatZoom()
{
    bool ok = false;
    const int stored = loadSetting(kSection, kName).toString().toInt(&ok);
    if (ok)
        m_percent = kSteps[size_t(stepIndexOf(stored))];
}

ChatZoom &ChatZoom::instance()
{
    static ChatZoom zoom;
    return zoom;
}

void ChatZoom::step(int steps)
{
    const int index = std::clamp(stepIndexOf(m_percent) + steps, 0, int(kSteps.size()) - 1);
    setPercent(kSteps[size_t(index)]);
}

void ChatZoom::setPercent(int percent)
{
    percent = kSteps[size_t(stepIndexOf(percent))];
    if (percent == m_percent)
        return;
    m_percent = percent;
    saveSetting(kSection, kName, QString::number(percent));
    emit changed();
}

void ChatZoom::addShortcuts(QWidget *window)
{
    ChatZoom &zoom = instance();
    const auto bind = [&](const QList<QKeySequence> &keys, void (ChatZoom::*slot)()) {
        auto *shortcut = new QShortcut(window);
        shortcut->setKeys(keys);
        QObject::connect(shortcut, &QShortcut::activated, &zoom, slot);
    };
    // Ctrl+plus is typed as Ctrl+= on most layouts, where plus needs Shift.
    bind(QKeySequence::keyBindings(QKeySequence::ZoomIn) +
             QList{QKeySequence(Qt::CTRL | Qt::Key_Equal)},
         &ChatZoom::zoomIn);
    bind(QKeySequence::keyBindings(QKeySequence::ZoomOut), &ChatZoom::zoomOut);
    bind({QKeySequence(Qt::CTRL | Qt::Key_0)}, &ChatZoom::reset);
}

#pragma once

#include <QSize>

class QWidget;

// No window is larger than the part of its screen that windows may use (the screen less its
// panels), nor placed past it: a design sized in twips can exceed a small or scaled screen.
namespace screenfit {

// The space the window's screen leaves for windows, its frame taken off; an empty size when
// there is no screen.
QSize availableClientSize(const QWidget &window);
// size, made no larger than the available space.
QSize fitted(const QWidget &window, QSize size);
// Shrinks the window to the available space and moves it back inside it.
void fitOnScreen(QWidget &window);

} // namespace screenfit

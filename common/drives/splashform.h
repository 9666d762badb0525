#pragma once
// The look the small "please wait" dialogs share (drive scan, disc reading,
// erase): a borderless 350 x 64 window in the button-shadow colour, a white
// panel inset by one pixel (the inset shows as a frame) whose caption is the
// message, and a 60-pixel picture at the panel's left. User-interface thread.
#include <QPixmap>

class QDialog;
class QLabel;

namespace Splash {

// Builds the look on `form`; `panel` becomes the panel (objectName
// panelName), `image` the picture ("Image1").
void build(QDialog *form, const char *panelName, QLabel *&panel, QLabel *&image);

// The pictures of the dialogs, drawn for the screen's pixel ratio.
QPixmap discPicture(int size, qreal pixelRatio);
QPixmap errorPicture(int size);

} // namespace Splash

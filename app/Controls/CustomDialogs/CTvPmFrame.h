#pragma once
// The look every framed window of the program shares: no system frame, corners
// left translucent, a rounded frame named "<name>_frame" filling the window and
// the program's title bar at the top of that frame.

#include <QMargins>
#include <QString>

class CTvPmTitleBar;
class QVBoxLayout;
class QWidget;

class CTvPmFrame
{
public:
    // Builds the frame into pOwner (which gets the object name strName) and
    // returns the frame's layout with the given margins, holding the title bar
    // (a child of pOwner, close button only). The frame is the layout's parent
    // widget; window flags and style sheet stay with the caller.
    static QVBoxLayout* build(QWidget* pOwner, const QString& strName, const QMargins& margins,
                              CTvPmTitleBar*& pTitleBar);
};

#pragma once
// Closes every program message box (CTvPmMsgBox) that becomes the active modal
// widget while it lives, as the user would with the caption's close button,
// and keeps the title and text of each box in order.

#include <QObject>
#include <QStringList>
#include <QTimer>

class CMsgBoxCloser : public QObject
{
public:
    explicit CMsgBoxCloser(int iIntervalMs = 10);

    QStringList titles;
    QStringList texts;

private:
    QTimer m_oTimer;
};

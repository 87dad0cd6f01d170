#pragma once
// Answers the program's modal message boxes while a call runs: notes the
// title and text of each and closes it through its caption's close button.

#include "CTvPmMsgBox.h"
#include "CTvPmTitleBar.h"

#include <QApplication>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>

class MsgBoxCatcher
{
public:
    MsgBoxCatcher()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this]() {
            auto* box = qobject_cast<CTvPmMsgBox*>(QApplication::activeModalWidget());
            if (box == nullptr)
                return;
            boxes << box->titleBar()->title() + "|" + box->text();
            QTest::mouseClick(box->titleBar()->closeButton(), Qt::LeftButton);
        });
        m_timer.start();
    }

    // "title|text" of each box, in the order shown.
    QStringList boxes;

private:
    QTimer m_timer;
};

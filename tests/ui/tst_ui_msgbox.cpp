// Message boxes: showMessage results for each kind and button set, the relabelled
// buttons, kinds without pictures, text appending, the width rules, custom buttons,
// the icon positions of the text panel and the platform-look critical boxes.

#include "CCustomMsgBox.h"
#include "CTvPmMsgBox.h"
#include "CTvPmMsgText.h"
#include "CTvPmTitleBar.h"
#include "VtResources.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

namespace {
// The message box that is running its event loop now.
template <typename T> T* runningBox()
{
    // Both no modal widget and a modal widget of another class come back as null, so a caller has
    // one pointer to check. It finds the box because the tests call it from a timer that fires
    // inside the box's own event loop.
    return qobject_cast<T*>(QApplication::activeModalWidget());
}

// The search goes through all descendants, so buttons inside the nested button box are found too.
// The whole caption must match, and with equal captions the first one found wins.
QAbstractButton* buttonWithText(QWidget* box, const QString& text)
{
    for (QAbstractButton* b : box->findChildren<QAbstractButton*>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}
} // namespace

// QtTest runs the private slots as tests and feeds each one from the slot of the same name ending
// in _data. The helper textCut stands in a plain private section so that it is not taken for a
// test.
class TstUiMsgBox : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs this once before the first test. The tests below load pictures by ":/image/..."
    // paths.
    void initTestCase() { vtInitResources(); }

private:
    // Empty when the box's whole text is visible in its label, else the room
    // it needs and the room it has.
    static QString textCut(CTvPmMsgBox& box, bool wraps)
    {
        QLabel* label = box.msgText()->textLabel();
        // With the wrap flag the text is laid out within the label's width, so a lack of room
        // shows up as height. Without it a line keeps its full length, so a lack of room shows up
        // as width.
        const QRect need = label->fontMetrics().boundingRect(
            label->contentsRect(), Qt::AlignLeft | (wraps ? Qt::TextWordWrap : 0), box.text());
        // One pixel of slack is allowed each way: in a contents area 200 wide, a need of 201 still
        // passes and 202 is reported as cut.
        if (need.width() <= label->contentsRect().width() + 1 && need.height() <= label->contentsRect().height() + 1)
            return QString();
        return QString("%1x%2 in %3x%4").arg(need.width()).arg(need.height()).arg(label->width()).arg(label->height());
    }

private slots:

    void showMessage_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QString>("action"); // a button caption, "caption" or "escape"
        QTest::addColumn<int>("expected");
        // The button sets are kept as plain ints so that one int column can hold single buttons,
        // combinations and 0 for none.
        const int yesNo = QDialogButtonBox::Yes | QDialogButtonBox::No;
        const int okCancel = QDialogButtonBox::Ok | QDialogButtonBox::Cancel;
        QTest::newRow("question yes") << 4 << yesNo << "是" << int(QDialogButtonBox::Yes);
        QTest::newRow("question no") << 4 << yesNo << "否" << int(QDialogButtonBox::No);
        // Dismissing a question gives NoButton rather than No, so a caller can tell "declined"
        // from "not answered".
        QTest::newRow("question closed") << 4 << yesNo << "caption" << int(QDialogButtonBox::NoButton);
        QTest::newRow("info ok") << 1 << int(QDialogButtonBox::Ok) << "确定" << int(QDialogButtonBox::Ok);
        QTest::newRow("info escape") << 1 << int(QDialogButtonBox::Ok) << "escape"
                                     << int(QDialogButtonBox::NoButton);
        QTest::newRow("warning ok") << 2 << okCancel << "确定" << int(QDialogButtonBox::Ok);
        QTest::newRow("warning cancel") << 2 << okCancel << "取消" << int(QDialogButtonBox::Cancel);
        QTest::newRow("error ok") << 3 << int(QDialogButtonBox::Ok) << "确定" << int(QDialogButtonBox::Ok);
        // Without buttons the box can still be left through the caption or Escape, and the result
        // is NoButton as for any other dismissal.
        QTest::newRow("no buttons, caption") << 1 << 0 << "caption" << int(QDialogButtonBox::NoButton);
        QTest::newRow("no buttons, escape") << 2 << 0 << "escape" << int(QDialogButtonBox::NoButton);
        // Apply and Close are not among the relabelled buttons, so they are looked up by Qt's
        // untranslated captions. A loaded Qt translation would change these texts.
        QTest::newRow("apply keeps Qt's text")
            << 1 << int(QDialogButtonBox::Apply) << "Apply" << int(QDialogButtonBox::Apply);
        QTest::newRow("close role") << 1 << int(QDialogButtonBox::Close) << "Close"
                                    << int(QDialogButtonBox::Close);
    }
    void showMessage()
    {
        QFETCH(int, kind);
        QFETCH(int, buttons);
        QFETCH(QString, action);
        bool acted = false;
        // showMessage blocks until the box closes, so the user's action has to be queued first.
        // The zero timer fires as soon as the box runs its event loop, and the locals captured by
        // reference are still alive then.
        QTimer::singleShot(0, [&]() {
            auto* box = runningBox<CTvPmMsgBox>();
            // A failed check in here returns from the lambda only, not from the test. That is why
            // acted is set at the very end and checked again after the call.
            QVERIFY(box);
            if (buttons == 0)
                QVERIFY(box->buttonBox()->buttons().isEmpty());
            if (action == "caption") {
                QTest::mouseClick(box->titleBar()->closeButton(), Qt::LeftButton);
            } else if (action == "escape") {
                // The key goes to the box itself, so the result does not depend on which button
                // has the focus.
                QTest::keyClick(box, Qt::Key_Escape);
            } else {
                QAbstractButton* b = buttonWithText(box, action);
                QVERIFY2(b, qPrintable(action));
                QTest::mouseClick(b, Qt::LeftButton);
            }
            acted = true;
        });
        const auto result = CTvPmMsgBox::showMessage(nullptr, kind, "提示", "文本", {buttons});
        QVERIFY(acted);
        QTEST(int(result), "expected");
        // A box left modal here would be picked up by runningBox in the next row.
        QVERIFY(!QApplication::activeModalWidget());
    }

    void showIconMessage()
    {
        QTimer::singleShot(0, [&]() {
            auto* box = runningBox<CTvPmMsgBox>();
            QVERIFY(box);
            // The position passed to showIconMessage must reach the text panel unchanged;
            // iconPositions shows that 1 puts the icon above the text.
            QCOMPARE(box->msgText()->iconPosition(), 1);
            QCOMPARE(box->msgText()->iconLabel()->pixmap(Qt::ReturnByValue).size(),
                     QPixmap(":/image/images/message/warn_big.png").size());
            // The caption keeps the warning picture.
            QVERIFY(!box->titleBar()->findChild<QLabel*>("m_pQLblIcon")->pixmap(Qt::ReturnByValue).isNull());
            // This click ends the box's event loop, which lets the blocked showIconMessage call
            // return Ok.
            QTest::mouseClick(buttonWithText(box, "确定"), Qt::LeftButton);
        });
        QCOMPARE(CTvPmMsgBox::showIconMessage(nullptr, ":/image/images/message/warn_big.png", "警告", "过载",
                                              1, QDialogButtonBox::Ok),
                 QDialogButtonBox::Ok);
    }

    void relabelledButtons()
    {
        CTvPmMsgBox box(4, "提示", "?",
                        QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Ok |
                            QDialogButtonBox::Cancel);
        QCOMPARE(box.buttonBox()->button(QDialogButtonBox::Yes)->text(), QString("是"));
        QCOMPARE(box.buttonBox()->button(QDialogButtonBox::No)->text(), QString("否"));
        QCOMPARE(box.buttonBox()->button(QDialogButtonBox::Ok)->text(), QString("确定"));
        QCOMPARE(box.buttonBox()->button(QDialogButtonBox::Cancel)->text(), QString("取消"));
        // The new captions must also reach a button added later, not just the set given to the
        // constructor.
        QPushButton* added = box.addButton(QDialogButtonBox::Ok);
        QCOMPARE(added->text(), QString("确定"));
    }

    void kindPictures_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QSize>("size");
        // A default QSize is -1 by -1 and so not valid, which the test reads as "no picture
        // expected". Kinds 0 and 5 lie just outside the range 1 to 4 that has pictures.
        QTest::newRow("none 0") << 0 << QSize();
        QTest::newRow("info") << 1 << QSize(23, 23);
        QTest::newRow("warning") << 2 << QSize(22, 20);
        QTest::newRow("error") << 3 << QSize(22, 22);
        QTest::newRow("question") << 4 << QSize(21, 21);
        QTest::newRow("none 5") << 5 << QSize();
    }
    void kindPictures()
    {
        QFETCH(int, kind);
        QFETCH(QSize, size);
        CTvPmMsgBox box(kind, "提示", "文本", QDialogButtonBox::Ok);
        const QPixmap msgIcon = box.msgText()->iconLabel()->pixmap(Qt::ReturnByValue);
        // The caption's icon label is found by its object name, so renaming that object in the
        // title bar breaks this lookup.
        const QPixmap capIcon = box.titleBar()->findChild<QLabel*>("m_pQLblIcon")->pixmap(Qt::ReturnByValue);
        QCOMPARE(msgIcon.isNull(), !size.isValid());
        QCOMPARE(capIcon.isNull(), !size.isValid());
        // A null pixmap has size 0 by 0, which differs from the -1 by -1 of an invalid QSize, so
        // sizes are compared only where a picture is expected.
        if (size.isValid())
            QCOMPARE(msgIcon.size(), size);
    }

    void appendText_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // The line break is a separator, added only when there is text before it: "" gives "B",
        // while "A" gives "A\nB".
        QTest::newRow("empty box") << ""
                                   << "B";
        QTest::newRow("box with text") << "A"
                                       << "A\nB";
    }
    void appendText()
    {
        QFETCH(QString, before);
        CTvPmMsgBox box;
        box.setText(before);
        box.appendText("B");
        QTEST(box.text(), "after");
    }

    void widthLimits_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("soft");
        QTest::addColumn<int>("hard");
        // The soft limit is half the screen but at most 500: 800 gives 400, 1000 gives 500, and
        // 1024 would give 512 but stays at 500. In these first three rows the hard limit is the
        // full screen width.
        QTest::newRow("800") << 800 << 400 << 800;
        QTest::newRow("1000") << 1000 << 500 << 1000;
        QTest::newRow("1024") << 1024 << 500 << 1024;
        // On wider screens the hard limit no longer follows the screen: it is 800 at 1280 and
        // stays at 1000 for both 1920 and 2560.
        QTest::newRow("1280") << 1280 << 500 << 800;
        QTest::newRow("1920") << 1920 << 500 << 1000;
        QTest::newRow("2560") << 2560 << 500 << 1000;
    }
    void widthLimits()
    {
        QFETCH(int, screen);
        // The limits come back through reference parameters. Starting at 0 makes an output that
        // was not written fail, since each expected value is positive.
        int soft = 0, hard = 0;
        CTvPmMsgBox::boxWidthLimits(screen, soft, hard);
        QTEST(soft, "soft");
        QTEST(hard, "hard");
    }

    void boxSizeFollowsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wraps");
        QTest::newRow("short") << "设置已保存。" << false;
        // The Chinese text has no spaces, so it can wrap only between characters, whereas the
        // English text below wraps at its spaces.
        QTest::newRow("long chinese")
            << QString("仪器连接已断开，请检查网络连接和电源。").repeated(4) << true;
        QTest::newRow("long english")
            << QString("The connection to the instrument was lost, check the cable. ").repeated(3) << true;
    }
    void boxSizeFollowsText()
    {
        QFETCH(QString, text);
        QFETCH(bool, wraps);
        int soft = 0, hard = 0;
        // The limits are taken from the screen the test runs on, so the width checks hold at any
        // resolution.
        CTvPmMsgBox::boxWidthLimits(QGuiApplication::primaryScreen()->geometry().width(), soft, hard);
        // Filled before and after it is shown: both give the same rule.
        for (bool fillFirst : {true, false}) {
            CTvPmMsgBox box(2, "警告", fillFirst ? text : QString(), QDialogButtonBox::Ok);
            box.show();
            QVERIFY(QTest::qWaitForWindowExposed(&box));
            if (!fillFirst) {
                // The centre must be read before setText, which resizes the box. The allowed
                // distance of 2 covers integer rounding of one pixel on each axis when the size
                // changes by an odd amount.
                const QPoint centre = box.geometry().center();
                box.setText(text);
                // The box re-centres itself on its old centre.
                QVERIFY2((box.geometry().center() - centre).manhattanLength() <= 2,
                         qPrintable(QString("centre moved by %1,%2")
                                        .arg(box.geometry().center().x() - centre.x())
                                        .arg(box.geometry().center().y() - centre.y())));
            }
            QCOMPARE(box.msgText()->wordWrap(), wraps);
            // A wrapped box lies between the two limits; a box whose text fits on its lines stays
            // at or below the soft one.
            if (wraps)
                QVERIFY(box.width() >= soft && box.width() <= hard);
            else
                QVERIFY(box.width() <= soft);
            // Equal minimum and maximum fix the size, so the user cannot enlarge the box to reach
            // hidden text. The size worked out from the text has to be right, which textCut then
            // checks.
            QCOMPARE(box.minimumSize(), box.maximumSize());
            const QString strCut = textCut(box, wraps);
            QVERIFY2(strCut.isEmpty(), qPrintable(strCut));
        }
    }

    // Lines added to a box already on screen, as the list of lost instruments
    // grows: the box grows with them.
    void linesAppendedToShownBox()
    {
        CTvPmMsgBox box;
        box.setTitle("设备连接");
        box.setMinimumSize(320, 160);
        box.appendText("设备(R314Q-ZKPR014001)已断开");
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.appendText("设备(R313K-ZKPR013001)已断开");
        box.appendText("设备(R304D-ZKPR030401)已断开");
        // The box's own wrap state is passed on, because whether these lines wrap is not laid down
        // here; only that nothing is cut.
        const QString strCut = textCut(box, box.msgText()->wordWrap());
        QVERIFY2(strCut.isEmpty(), qPrintable(strCut));
    }

    // A box filled before it is first shown (the list of lost instruments)
    // still opens centred over its owner, not at the screen's corner.
    void filledBoxOpensOverOwner_data()
    {
        QTest::addColumn<int>("lines");
        QTest::newRow("one line") << 1;
        QTest::newRow("three lines") << 3;
    }
    void filledBoxOpensOverOwner()
    {
        QFETCH(int, lines);
        QWidget owner;
        owner.setGeometry(100, 80, 600, 440); // inside the smallest screen the tests run on
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        // The box must live on the heap because WA_DeleteOnClose deletes it. If a check ends the
        // test early, the owner deletes it as its child.
        auto* pBox = new CTvPmMsgBox(&owner);
        pBox->setAttribute(Qt::WA_DeleteOnClose);
        pBox->setTitle("设备连接");
        pBox->setMinimumSize(320, 160);
        for (int i = 0; i < lines; ++i)
            pBox->appendText(QString("设备(R314Q-ZKPR01400%1)已断开").arg(i));
        pBox->show();
        QVERIFY(QTest::qWaitForWindowExposed(pBox));
        // Frame geometry is used for both windows, so their title bars and borders count alike in
        // the comparison.
        const auto offset = [&] {
            return (pBox->frameGeometry().center() - owner.frameGeometry().center()).manhattanLength();
        };
        // The window system may still move the box after it is exposed, so the distance is polled
        // instead of read once.
        QTRY_VERIFY2(offset() <= 4, qPrintable(QString("box at %1,%2 size %3x%4, owner centre %5,%6")
                                                   .arg(pBox->x())
                                                   .arg(pBox->y())
                                                   .arg(pBox->width())
                                                   .arg(pBox->height())
                                                   .arg(owner.frameGeometry().center().x())
                                                   .arg(owner.frameGeometry().center().y())));
        pBox->close();
    }

    void customButton()
    {
        CTvPmMsgBox box;
        box.setTitle("提示");
        QPushButton* custom = box.addButton("重新连接", QDialogButtonBox::AcceptRole);
        box.addButton(nullptr, QDialogButtonBox::RejectRole); // ignored
        QCOMPARE(box.buttonBox()->buttons().size(), 1);
        QTimer::singleShot(0, [&]() { QTest::mouseClick(custom, Qt::LeftButton); });
        QCOMPARE(box.exec(), int(QDialog::Accepted));
        // QCOMPARE needs both sides to have the same type, hence the cast to the base class.
        QCOMPARE(box.clickedButton(), static_cast<QAbstractButton*>(custom));
        // A button made from a caption has no standard value, so after exec a caller can identify
        // it only through clickedButton.
        QCOMPARE(box.buttonBox()->standardButton(custom), QDialogButtonBox::NoButton);
        // Re-adding moves the button to the new role instead of doubling it.
        box.addButton(custom, QDialogButtonBox::RejectRole);
        QCOMPARE(box.buttonBox()->buttons().size(), 1);
        QCOMPARE(box.buttonBox()->buttonRole(custom), QDialogButtonBox::RejectRole);
        // Removing a button does not delete it. It then belongs to the caller, which is why the
        // test deletes it at the end.
        box.removeButton(custom);
        QVERIFY(box.buttonBox()->buttons().isEmpty());
        delete custom;
    }

    void iconPositions_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("where"); // icon relative to text
        QTest::newRow("left") << 0 << "left";
        QTest::newRow("above") << 1 << "above";
        QTest::newRow("right") << 2 << "right";
        QTest::newRow("below") << 3 << "below";
        // A position outside 0 to 3 falls back to the layout of 0.
        QTest::newRow("other value as left") << 9 << "left";
    }
    void iconPositions()
    {
        QFETCH(int, position);
        QFETCH(QString, where);
        CTvPmMsgText panel;
        panel.setIcon(":/image/images/message/info.png");
        panel.setText("文本文本文本");
        panel.setIconPosition(position);
        panel.resize(300, 200);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // Centres are compared rather than edges, so the order along an axis is clear even though
        // the labels differ in size.
        const QPoint icon = panel.iconLabel()->geometry().center();
        const QPoint text = panel.textLabel()->geometry().center();
        if (where == "left")
            QVERIFY(icon.x() < text.x());
        else if (where == "right")
            QVERIFY(icon.x() > text.x());
        else if (where == "above")
            QVERIFY(icon.y() < text.y());
        else
            QVERIFY(icon.y() > text.y());
        // Changing the position has to rearrange the two existing labels, not leave an extra one
        // behind.
        QCOMPARE(panel.findChildren<QLabel*>().size(), 2);
    }

    void customCritical_data()
    {
        QTest::addColumn<QString>("rejectText");
        QTest::addColumn<int>("buttons");
        // An empty reject caption means that no reject button is made, so one button is left.
        QTest::newRow("accept only") << "" << 1;
        QTest::newRow("accept and reject") << "取消" << 2;
    }
    void customCritical()
    {
        QFETCH(QString, rejectText);
        QFETCH(int, buttons);
        // No row expects -1, so the final comparison also fails if the lambda never got as far as
        // counting.
        int seen = -1;
        QTimer::singleShot(0, [&]() {
            // This box is a QMessageBox, not a CTvPmMsgBox, so the lookup has to ask for that
            // type.
            auto* box = runningBox<QMessageBox>();
            QVERIFY(box);
            seen = box->buttons().size();
            QCOMPARE(box->icon(), QMessageBox::Critical);
            QTest::mouseClick(buttonWithText(box, "确定"), Qt::LeftButton);
        });
        QFont font;
        font.setPointSize(14);
        CCustomMsgBox::showCritical(nullptr, font, "错误", "参数超出范围", "确定", rejectText);
        QCOMPARE(seen, buttons);
    }

    void customBoxText()
    {
        CCustomMsgBox box("错误", "A", nullptr, ":/image/images/message/error.png", "确定");
        QCOMPARE(box.buttons().size(), 1);
        QVERIFY(!box.iconPixmap().isNull());
        box.appendText("B");
        QCOMPARE(box.text(), QString("A\nB"));
        CCustomMsgBox empty;
        empty.appendText("B");
        // Unlike CTvPmMsgBox, this box puts the line break in front even when it has no text yet,
        // so the result starts with an empty line.
        QCOMPARE(empty.text(), QString("\nB"));
    }
};

// The macro supplies main with the application object that widgets need. The moc output is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TstUiMsgBox)
#include "tst_ui_msgbox.moc"

// The connect and disconnect dialog: its two looks, how row clicks and the
// select-all box drive each other and the OK button, what OK, Cancel and the
// caption's close hand back, and rows that change while the dialog is open
// (USB instruments plugged in or pulled out), including a handler that asks
// for the dialog's deletion while it runs.
#include "CTvPmMeterLink.h"
#include "CTvPmTitleBar.h"
#include "VtResources.h"

#include <QCheckBox>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <functional>

namespace {
QTreeWidget* tree(CTvPmMeterLink& d)
{
    return d.findChild<QTreeWidget*>("CTvPmMeterLink_tree");
}
QCheckBox* allBox(CTvPmMeterLink& d)
{
    return d.findChild<QCheckBox*>("CTvPmMeterLink_all");
}
QPushButton* okButton(CTvPmMeterLink& d)
{
    return d.findChild<QPushButton*>("CTvPmDialog_ok");
}
QPushButton* cancelButton(CTvPmMeterLink& d)
{
    return d.findChild<QPushButton*>("CTvPmDialog_cancel");
}
QString captionOf(CTvPmMeterLink& d)
{
    return d.findChild<CTvPmTitleBar*>()->title();
}

// The rows as "name:1" (checked) or "name:0", in row order.
QStringList rows(CTvPmMeterLink& d)
{
    QStringList list;
    QTreeWidget* t = tree(d);
    for (int i = 0; i < t->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* it = t->topLevelItem(i);
        list << it->text(0) + (it->checkState(0) == Qt::Checked ? ":1" : ":0");
    }
    return list;
}

// A click on the box's indicator (a wide box takes clicks only on its
// indicator and caption).
void clickAllBox(CTvPmMeterLink& d)
{
    QCheckBox* box = allBox(d);
    QStyleOptionButton opt;
    opt.initFrom(box);
    const QRect r = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, box);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, r.center());
}

void clickRow(CTvPmMeterLink& d, int iRow)
{
    QTreeWidget* t = tree(d);
    const QRect r = t->visualItemRect(t->topLevelItem(iRow));
    QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}

// Rows "A", "B", ... checked where the pattern holds '1'.
void fill(CTvPmMeterLink& d, const QString& strPattern)
{
    for (int i = 0; i < strPattern.size(); ++i)
        d.addDevice(QString(QChar('A' + i)), strPattern.at(i) == '1');
}

// Runs the dialog with a script that runs once its event loop is up; a
// script that leaves it open has it rejected, so that a failure never hangs.
int run(CTvPmMeterLink& d, const std::function<void()>& script)
{
    QPointer<CTvPmMeterLink> guard(&d);
    QTimer::singleShot(0, &d, [&d, script]() {
        QVERIFY(d.isVisible());
        script();
    });
    QTimer::singleShot(5000, &d, [guard]() {
        if (guard && guard->isVisible())
            guard->reject();
    });
    return d.exec();
}
} // namespace

class TstMainwndMeterlink : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { vtInitResources(); }
    void cleanup() { vtInstallLanguage(0); }

    void looks_data();
    void looks();
    void stateBeforeAnyClick_data();
    void stateBeforeAnyClick();
    void rowClicks_data();
    void rowClicks();
    void selectAllBox_data();
    void selectAllBox();
    void endings_data();
    void endings();
    void repeatedNamesEachLandInAList();
    void rowsChangeWhileOpen();
    void plugHandlerEndsTheDialog_data();
    void plugHandlerEndsTheDialog();
    void languageSwitch_data();
    void languageSwitch();
};

void TstMainwndMeterlink::looks_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("ok");
    QTest::newRow("connect") << 0 << "连接设备"
                             << "连接";
    QTest::newRow("disconnect") << 1 << "断开设备"
                                << "断开";
    QTest::newRow("any other mode disconnects") << 7 << "断开设备"
                                                << "断开";
}

void TstMainwndMeterlink::looks()
{
    QFETCH(int, mode);
    QFETCH(QString, title);
    QFETCH(QString, ok);
    CTvPmMeterLink d(mode, nullptr);
    QCOMPARE(d.mode(), mode == 0 ? 0 : 1);
    QCOMPARE(captionOf(d), title);
    QCOMPARE(okButton(d)->text(), ok);
    QCOMPARE(cancelButton(d)->text(), QString("取消"));
    QCOMPARE(d.size(), QSize(400, 300));
    QCOMPARE(d.minimumSize(), d.maximumSize());
    QVERIFY(tree(d)->isHeaderHidden());
    QCOMPARE(tree(d)->headerItem()->text(0), QString("设备"));
    QCOMPARE(allBox(d)->text(), QString("选择所有设备"));
    d.addDevice("PM-1", false);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QVERIFY(allBox(d)->isVisible());
    // The row's check indicator wears the dialog's own look (its dark fill).
    const QImage img = tree(d)->viewport()->grab().toImage();
    const QRect row = tree(d)->visualItemRect(tree(d)->topLevelItem(0));
    bool bDarkFill = false;
    for (int x = row.left(); x < row.left() + 40 && !bDarkFill; ++x)
        bDarkFill = img.pixelColor(x, row.center().y()) == QColor("#003264");
    QVERIFY(bDarkFill);
    // The pictures the dialog names exist among the resources.
    for (const char* pic : {":/image/images/icon/connect.png", ":/image/images/icon/disconnect.png",
                            ":/image/images/controls/check/chk_all.png"})
        QVERIFY2(!QPixmap(pic).isNull(), pic);
}

void TstMainwndMeterlink::stateBeforeAnyClick_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<bool>("okEnabled");
    QTest::addColumn<int>("boxState");
    QTest::newRow("no rows") << "" << false << int(Qt::Unchecked);
    QTest::newRow("none checked") << "00" << false << int(Qt::Unchecked);
    QTest::newRow("one of two") << "01" << true << int(Qt::PartiallyChecked);
    QTest::newRow("all of three") << "111" << true << int(Qt::Checked);
    QTest::newRow("the only one") << "1" << true << int(Qt::Checked);
}

void TstMainwndMeterlink::stateBeforeAnyClick()
{
    QFETCH(QString, rows);
    QFETCH(bool, okEnabled);
    QFETCH(int, boxState);
    CTvPmMeterLink d(nullptr);
    fill(d, rows);
    QCOMPARE(d.deviceCount(), rows.size());
    run(d, [&]() {
        QCOMPARE(okButton(d)->isEnabled(), okEnabled);
        QCOMPARE(int(allBox(d)->checkState()), boxState);
        QCOMPARE(d.focusWidget(), allBox(d));
        d.reject();
    });
}

void TstMainwndMeterlink::rowClicks_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<bool>("okEnabled");
    QTest::addColumn<int>("boxState");
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<QStringList>("unchecked");
    QTest::newRow("check one of three") << "000" << QList<int>{1} << true << int(Qt::PartiallyChecked)
                                        << QStringList{"B"} << QStringList{"A", "C"};
    QTest::newRow("check the last unchecked")
        << "101" << QList<int>{1} << true << int(Qt::Checked) << QStringList{"A", "B", "C"} << QStringList{};
    QTest::newRow("uncheck the only checked")
        << "010" << QList<int>{1} << false << int(Qt::Unchecked) << QStringList{} << QStringList{};
    QTest::newRow("a second click undoes the first")
        << "10" << QList<int>{1, 1} << true << int(Qt::PartiallyChecked) << QStringList{"A"}
        << QStringList{"B"};
    QTest::newRow("check all one by one")
        << "00" << QList<int>{0, 1} << true << int(Qt::Checked) << QStringList{"A", "B"} << QStringList{};
}

void TstMainwndMeterlink::rowClicks()
{
    QFETCH(QString, start);
    QFETCH(QList<int>, clicks);
    QFETCH(bool, okEnabled);
    QFETCH(int, boxState);
    QFETCH(QStringList, checked);
    QFETCH(QStringList, unchecked);
    CTvPmMeterLink d(nullptr);
    fill(d, start);
    const int iResult = run(d, [&]() {
        for (const int i : clicks)
            clickRow(d, i);
        QCOMPARE(okButton(d)->isEnabled(), okEnabled);
        QCOMPARE(int(allBox(d)->checkState()), boxState);
        QCOMPARE(d.checkedCount(), checked.size());
        // A disabled OK takes no click; the dialog then ends by Cancel.
        QTest::mouseClick(okButton(d), Qt::LeftButton);
        if (d.isVisible())
            QTest::mouseClick(cancelButton(d), Qt::LeftButton);
    });
    QCOMPARE(iResult, okEnabled ? 1 : 0);
    QCOMPARE(d.m_strlstChecked, okEnabled ? checked : QStringList{});
    QCOMPARE(d.m_strlstUnchecked, okEnabled ? unchecked : QStringList{});
}

void TstMainwndMeterlink::selectAllBox_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("okEnabled");
    QTest::newRow("partial box checks all") << "010"
                                            << "A:1 B:1 C:1" << true;
    QTest::newRow("unchecked box checks all") << "00"
                                              << "A:1 B:1" << true;
    QTest::newRow("checked box clears all") << "11"
                                            << "A:0 B:0" << false;
}

void TstMainwndMeterlink::selectAllBox()
{
    QFETCH(QString, start);
    QFETCH(QString, after);
    QFETCH(bool, okEnabled);
    CTvPmMeterLink d(nullptr);
    fill(d, start);
    run(d, [&]() {
        clickAllBox(d);
        QCOMPARE(rows(d).join(' '), after);
        QCOMPARE(okButton(d)->isEnabled(), okEnabled);
        QCOMPARE(allBox(d)->checkState(), okEnabled ? Qt::Checked : Qt::Unchecked);
        // The counters follow: one row click from here is seen as a change of one.
        clickRow(d, 0);
        QCOMPARE(allBox(d)->checkState(), Qt::PartiallyChecked);
        d.reject();
    });
}

void TstMainwndMeterlink::endings_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");
    QTest::newRow("ok") << "ok" << 1;
    QTest::newRow("cancel") << "cancel" << 0;
    QTest::newRow("caption close") << "close" << 0;
    QTest::newRow("escape") << "escape" << 0;
}

void TstMainwndMeterlink::endings()
{
    QFETCH(QString, how);
    QFETCH(int, result);
    CTvPmMeterLink d(nullptr);
    fill(d, "101");
    const int iResult = run(d, [&]() {
        if (how == "ok")
            QTest::mouseClick(okButton(d), Qt::LeftButton);
        else if (how == "cancel")
            QTest::mouseClick(cancelButton(d), Qt::LeftButton);
        else if (how == "close")
            QTest::mouseClick(d.findChild<CTvPmTitleBar*>()->closeButton(), Qt::LeftButton);
        else
            QTest::keyClick(&d, Qt::Key_Escape);
    });
    QCOMPARE(iResult, result);
    QCOMPARE(d.m_strlstChecked, result ? QStringList({"A", "C"}) : QStringList());
    QCOMPARE(d.m_strlstUnchecked, result ? QStringList({"B"}) : QStringList());
}

void TstMainwndMeterlink::repeatedNamesEachLandInAList()
{
    CTvPmMeterLink d(1, nullptr);
    d.addDevice("PM-1", true);
    d.addDevice("PM-1", false);
    d.addDevice("PM-1", true);
    QCOMPARE(d.deviceCount(), 3);
    QCOMPARE(run(d, [&]() { QTest::mouseClick(okButton(d), Qt::LeftButton); }), 1);
    QCOMPARE(d.m_strlstChecked, QStringList({"PM-1", "PM-1"}));
    QCOMPARE(d.m_strlstUnchecked, QStringList({"PM-1"}));
}

// What the main window does when USB instruments come and go while the
// dialog is open: rows go and come, and the box and OK stay in step.
void TstMainwndMeterlink::rowsChangeWhileOpen()
{
    CTvPmMeterLink d(nullptr);
    fill(d, "11");
    const int iResult = run(d, [&]() {
        QCOMPARE(d.removeDevice("B"), 1);
        QCOMPARE(rows(d), QStringList({"A:1"}));
        QCOMPARE(allBox(d)->checkState(), Qt::Checked);
        d.addDevice("C", false);
        QCOMPARE(allBox(d)->checkState(), Qt::PartiallyChecked);
        QCOMPARE(d.removeDevice("A"), 1);
        QCOMPARE(allBox(d)->checkState(), Qt::Unchecked);
        QVERIFY(!okButton(d)->isEnabled());
        QCOMPARE(d.removeDevice("gone"), 0);
        d.addDevice("D", true);
        QVERIFY(d.hasDevice("D") && !d.hasDevice("A"));
        QCOMPARE(allBox(d)->checkState(), Qt::PartiallyChecked);
        QVERIFY(okButton(d)->isEnabled());
        // Select all reaches the rows added while open.
        clickAllBox(d);
        QCOMPARE(rows(d), QStringList({"C:1", "D:1"}));
        clickRow(d, 0);
        QTest::mouseClick(okButton(d), Qt::LeftButton);
    });
    QCOMPARE(iResult, 1);
    QCOMPARE(d.m_strlstChecked, QStringList({"D"}));
    QCOMPARE(d.m_strlstUnchecked, QStringList({"C"}));
}

// A plug-out handler that runs inside exec() (delivered through the event
// loop, as a queued signal is) ends the dialog; the dialog stays alive until
// exec() has returned, so its caller can still read it.
void TstMainwndMeterlink::plugHandlerEndsTheDialog_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("reject") << "reject";
    QTest::newRow("close") << "close";
    QTest::newRow("deleteLater") << "deleteLater";
}

void TstMainwndMeterlink::plugHandlerEndsTheDialog()
{
    QFETCH(QString, how);
    QPointer<CTvPmMeterLink> d = new CTvPmMeterLink(nullptr);
    fill(*d, "10");
    QTimer::singleShot(0, d, [d, how]() {
        QMetaObject::invokeMethod(
            d,
            [d, how]() {
                if (how == "reject")
                    d->reject();
                else if (how == "close")
                    d->close();
                else
                    d->deleteLater();
            },
            Qt::QueuedConnection);
    });
    const int iResult = d->exec();
    QCOMPARE(iResult, 0);
    QVERIFY(!d.isNull());
    QVERIFY(!d->isVisible());
    QVERIFY(!d->isRunning());
    QVERIFY(d->m_strlstChecked.isEmpty());
    // The deletion asked for inside exec() happens once the caller's loop runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(d.isNull(), how == "deleteLater");
    delete d.data();
}

void TstMainwndMeterlink::languageSwitch_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("ok");
    QTest::newRow("connect") << 0 << "Connect Device"
                             << "Connect";
    QTest::newRow("disconnect") << 1 << "Disconnect Device"
                                << "Disconnect";
}

void TstMainwndMeterlink::languageSwitch()
{
    QFETCH(int, mode);
    QFETCH(QString, title);
    QFETCH(QString, ok);
    CTvPmMeterLink d(mode, nullptr);
    const QString strTitleCn = captionOf(d);
    const QString strOkCn = okButton(d)->text();
    QVERIFY(vtInstallLanguage(1));
    QCoreApplication::processEvents();
    QCOMPARE(captionOf(d), title);
    QCOMPARE(okButton(d)->text(), ok);
    QCOMPARE(cancelButton(d)->text(), QString("Cancel"));
    QCOMPARE(allBox(d)->text(), QString("Select All"));
    QCOMPARE(tree(d)->headerItem()->text(0), QString("Device"));
    QVERIFY(vtInstallLanguage(0));
    QCoreApplication::processEvents();
    QCOMPARE(captionOf(d), strTitleCn);
    QCOMPARE(okButton(d)->text(), strOkCn);
    QCOMPARE(allBox(d)->text(), QString("选择所有设备"));
}

QTEST_MAIN(TstMainwndMeterlink)
#include "tst_mainwnd_meterlink.moc"

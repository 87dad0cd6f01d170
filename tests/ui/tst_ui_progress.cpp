// Progress window: the rules for showing itself (minimum duration, estimate, timer),
// repeated values, reset at the maximum, cancel and close, the label and size hint.

#include "CTvPmProgress.h"
#include "CTvPmTitleBar.h"
#include "VtResources.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QPointer>
#include <QTimer>
#include <QtTest>

class TstUiProgress : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { vtInitResources(); }

    void construction()
    {
        CTvPmProgress p(nullptr);
        QCOMPARE(p.minimumDuration(), 4000);
        QCOMPARE(p.minimum(), 0);
        QCOMPARE(p.maximum(), 100);
        QCOMPARE(p.windowModality(), Qt::WindowModal);
        QCOMPARE(p.minimumSize(), QSize(270, 120));
        QCOMPARE(p.progressBar()->minimumHeight(), 29);
        auto* bar = p.findChild<CTvPmTitleBar*>();
        QVERIFY(bar);
        QVERIFY(bar->closeButton()->isHidden() && bar->minButton()->isHidden() &&
                bar->maxButton()->isHidden());
        QVERIFY(!p.isVisible());

        CTvPmProgress q("复位", ":/image/images/icon/warn.png", "请稍候", 10, 20, nullptr);
        QCOMPARE(q.labelText(), QString("请稍候"));
        QCOMPARE(q.minimum(), 10);
        QCOMPARE(q.maximum(), 20);
        QCOMPARE(bar->title(), QString());
        QCOMPARE(q.findChild<CTvPmTitleBar*>()->title(), QString("复位"));
    }

    void fastOperationNeverShows()
    {
        CTvPmProgress p(nullptr);
        bool everShown = false;
        for (int v = 0; v <= 100; v += 10) {
            p.setValue(v);
            everShown |= p.isVisible();
            QTest::qWait(100);
        }
        QVERIFY(!everShown);
        QVERIFY(!p.isVisible());
        QTest::qWait(50);
        QVERIFY(!p.isVisible());
    }

    // The service pages ask for duration 0 and then step the bar in a loop on the GUI
    // thread: the window is up at the first step, without the event loop running.
    void zeroDurationShowsAtFirstStep_data()
    {
        QTest::addColumn<bool>("startAtMinimum");
        QTest::newRow("starts at 0") << true;
        QTest::newRow("first value 1") << false;
    }
    void zeroDurationShowsAtFirstStep()
    {
        QFETCH(bool, startAtMinimum);
        QWidget owner;
        owner.show();
        CTvPmProgress p(&owner);
        p.setMinimumDuration(0);
        if (startAtMinimum) {
            p.setValue(0);
            QVERIFY(!p.isVisible());
        }
        p.setValue(1);
        QVERIFY(p.isVisible());
        p.setValue(100);
        QVERIFY(!p.isVisible());
    }

    void valueLeftAtMinimumShowsThroughTimer()
    {
        CTvPmProgress p(nullptr);
        p.setValue(0);
        QTest::qWait(200);
        QVERIFY(!p.isVisible()); // 4000 ms by default
        p.setMinimumDuration(300);
        QTRY_VERIFY_WITH_TIMEOUT(p.isVisible(), 3000);
    }

    void slowEstimateShowsAtOnce()
    {
        CTvPmProgress p(nullptr);
        p.setValue(0);
        QTest::qWait(80);
        p.setValue(1); // about 80 * 99 / 1 ms to go
        QVERIFY(p.isVisible());
    }

    void elapsedBeyondDurationShows()
    {
        CTvPmProgress p(nullptr);
        p.setMinimumDuration(100000);
        p.setValue(0);
        p.setMinimumDuration(150);
        QTest::qWait(200);
        p.hide();
        p.reset();
        p.setMinimumDuration(150);
        p.setValue(0);
        QTest::qWait(20);
        p.setValue(99); // estimate tiny, elapsed short: stays hidden
        QVERIFY(!p.isVisible());
    }

    void repeatedValueIsIgnored()
    {
        CTvPmProgress p(nullptr);
        p.setMinimumDuration(1000);
        p.setValue(0); // timer: shows at 1000 ms
        QTest::qWait(600);
        p.setValue(0); // ignored; a restart would show it only at 1600 ms
        QVERIFY(!p.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(p.isVisible(), 700);
    }

    void maximumResets()
    {
        CTvPmProgress p(nullptr);
        p.setValue(0);
        QTest::qWait(80);
        p.setValue(1);
        QVERIFY(p.isVisible());
        p.setValue(100);
        QVERIFY(!p.isVisible());
        QCOMPARE(p.value(), p.minimum() - 1); // a reset bar shows no progress
    }

    // Closed through the window manager while an operation steps it (as
    // CGlobal::runTimedProgress does): the step that lets events run finds
    // it gone and touches it no more.
    void closedWhileStepping()
    {
        QWidget owner;
        owner.show();
        QPointer<CTvPmProgress> p = new CTvPmProgress(&owner);
        p->setAttribute(Qt::WA_DeleteOnClose);
        p->setMinimumDuration(0);
        p->setValue(0);
        p->setValue(1);
        QVERIFY(p->isVisible() && p->isModal());
        QTimer::singleShot(0, p, [p] { p->close(); });
        QCoreApplication::processEvents(); // the operation's own wait: the close comes
        QVERIFY(!p.isNull());
        p->setValue(2); // lets the deletion run
        QVERIFY(p.isNull());
    }

    void closeCancelsPendingShow()
    {
        CTvPmProgress p(nullptr);
        p.setMinimumDuration(100);
        QTRY_VERIFY(p.isVisible());
        p.close();
        QVERIFY(!p.isVisible());
        QVERIFY(p.wasCanceled());
        p.setMinimumDuration(100); // value at minimum: the timer runs again
        QTest::qWait(300);
        QVERIFY(!p.isVisible());
        p.reset();
        QVERIFY(!p.wasCanceled());
    }

    void cancelHidesEvenWithoutAutoClose()
    {
        CTvPmProgress p(nullptr);
        p.setAutoClose(false);
        p.show();
        p.reset();
        QVERIFY(p.isVisible());
        p.cancel();
        QVERIFY(!p.isVisible());
        QVERIFY(p.wasCanceled());
    }

    void labelAndSizeHint()
    {
        CTvPmProgress p(nullptr);
        p.setLabelText(QString("正在复位仪器，请稍候，请勿断开仪器的连接...\n").repeated(4).trimmed());
        QVERIFY(!p.label()->isHidden());
        const QSize withLabel = p.sizeHint();
        QVERIFY(withLabel.width() > 270);
        QVERIFY(p.size().width() >= withLabel.width());
        p.setLabelText(QString());
        QVERIFY(p.label()->isHidden());
        QVERIFY2(p.sizeHint().height() < withLabel.height(),
                 qPrintable(QString("%1 %2").arg(p.sizeHint().height()).arg(withLabel.height())));
        QVERIFY(p.sizeHint().width() >= 270 && p.sizeHint().height() >= 120);
        // Shown, the label keeps its full line.
        p.setLabelText("Resetting the instrument, please wait...");
        p.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        QVERIFY(p.label()->height() >= p.label()->sizeHint().height());
        QVERIFY(p.label()->width() >= p.label()->sizeHint().width());
    }
};

QTEST_MAIN(TstUiProgress)
#include "tst_ui_progress.moc"

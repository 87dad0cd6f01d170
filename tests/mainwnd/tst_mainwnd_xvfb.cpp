// The real program on a real X server (Xvfb, the xcb platform), with the
// simulated instruments of the default scenario findable: it shows its frame
// and main window, a screenshot shows them, it restores a stored window size
// that fits the screen, and a termination request closes it with exit code 0,
// its configuration written and its running log closed.
#include "CPmSimFixture.h"
#include "CVantrelProcess.h"

#include <QImage>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QSize kScreen(1920, 1080);
const QRgb kFrameColour = qRgb(0x00, 0x23, 0x41);

// libxkbcommon-x11 hands strndup a keymap name without a terminator, which the
// sanitizer's strict string checks report; only the xcb processes run without
// them.
QString xcbSanitizerOptions()
{
    QString strOpts = QString::fromLocal8Bit(qgetenv("ASAN_OPTIONS"));
    strOpts.replace("strict_string_checks=1", "strict_string_checks=0");
    return strOpts;
}

QString readFile(const QString& strPath)
{
    QFile f(strPath);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Bounding box and count of the pixels in the frame's background colour.
QRect frameBox(const QImage& img, int* pCount)
{
    int l = img.width(), t = img.height(), r = -1, b = -1, n = 0;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if ((line[x] & 0xFFFFFF) != (kFrameColour & 0xFFFFFF))
                continue;
            ++n;
            l = qMin(l, x);
            r = qMax(r, x);
            t = qMin(t, y);
            b = qMax(b, y);
        }
    }
    *pCount = n;
    return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}
} // namespace

class TstMainwndXvfb : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void showsFrameAndClosesCleanly();
    void restoresStoredSize();

private:
    QImage runAndGrab(const QString& strWorkDir, int* pExitCode);

    QProcess m_oXvfb;
    QString m_strDisplay;
    CPmSimFixture m_oSim;
    QTemporaryDir m_oDir;
};

void TstMainwndXvfb::initTestCase()
{
    QVERIFY(m_oDir.isValid());
    // Xvfb picks a free display and writes its number to standard output.
    m_oXvfb.start("Xvfb",
                  {"-displayfd", "1", "-screen", "0",
                   QString("%1x%2x24").arg(kScreen.width()).arg(kScreen.height()), "-nolisten", "tcp"});
    QVERIFY2(m_oXvfb.waitForStarted(10000), "Xvfb (package xvfb) is needed");
    QDeadlineTimer deadline(20000);
    while (!m_oXvfb.canReadLine() && !deadline.hasExpired())
        m_oXvfb.waitForReadyRead(200);
    const QByteArray number = m_oXvfb.readLine().trimmed();
    QVERIFY2(!number.isEmpty(), "Xvfb did not report its display");
    m_strDisplay = ":" + QString::fromLatin1(number);
    // The simulated instruments, and the VISA configuration that finds them.
    QVERIFY2(m_oSim.start(), qPrintable(m_oSim.errorString()));
}

void TstMainwndXvfb::cleanupTestCase()
{
    m_oSim.stop();
    m_oXvfb.terminate();
    m_oXvfb.waitForFinished(10000);
}

QImage TstMainwndXvfb::runAndGrab(const QString& strWorkDir, int* pExitCode)
{
    CVantrelProcess prog;
    prog.setEnv("DISPLAY", m_strDisplay);
    prog.setEnv("QT_QPA_PLATFORM", "xcb");
    prog.setEnv("VANTREL_VISA_CONF", m_oSim.confPath());
    prog.setEnv("ASAN_OPTIONS", xcbSanitizerOptions());
    if (!prog.start(strWorkDir, m_oDir.filePath("runtime")))
        return QImage();
    if (!prog.waitForFirstFrame()) {
        qWarning().noquote() << prog.output();
        return QImage();
    }
    QTest::qWait(500);

    QProcess grab;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", m_strDisplay);
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("ASAN_OPTIONS", xcbSanitizerOptions());
    grab.setProcessEnvironment(env);
    const QString strShot = strWorkDir + "/screen.png";
    grab.start(QString::fromLocal8Bit(qgetenv("VT_BINARY_DIR")) + "/tests/bin/vt_xgrab", {strShot});
    grab.waitForFinished(30000);

    *pExitCode = prog.terminateAndWait();
    if (*pExitCode != 0)
        qWarning().noquote() << prog.output();
    return QImage(strShot).convertToFormat(QImage::Format_RGB32);
}

void TstMainwndXvfb::showsFrameAndClosesCleanly()
{
    const QString strRun = m_oDir.filePath("first");
    QDir().mkpath(strRun);
    int iExit = -1;
    const QImage shot = runAndGrab(strRun, &iExit);
    QVERIFY(!shot.isNull());
    QCOMPARE(shot.size(), kScreen);
    // Without a window manager nothing maximises the window: it keeps its
    // minimum size at the top left, in the frame's dark blue.
    int iCount = 0;
    const QRect box = frameBox(shot, &iCount);
    QVERIFY2(box.width() >= 1600 && box.height() >= 900, qPrintable(QString("frame colour in %1,%2 %3x%4")
                                                                        .arg(box.x())
                                                                        .arg(box.y())
                                                                        .arg(box.width())
                                                                        .arg(box.height())));
    QVERIFY(iCount > 1680 * 960 / 2);

    QCOMPARE(iExit, 0);
    const QString strLog = readFile(strRun + "/running.log");
    QVERIFY(strLog.startsWith(strLog.section('\n', 0, 0)) && strLog.contains("start(), status=0"));
    QVERIFY2(strLog.trimmed().endsWith("close(), status=0"), qPrintable(strLog));
    QSettings conf(strRun + "/pmcustom.conf", QSettings::IniFormat);
    QCOMPARE(conf.value("Vantrel/m_iTransFlag").toInt(), 0);
    QVERIFY(conf.value("Vantrel/m_uiMwndState").toUInt() & Qt::WindowMaximized);
}

void TstMainwndXvfb::restoresStoredSize()
{
    const QString strRun = m_oDir.filePath("sized");
    QDir().mkpath(strRun);
    {
        QSettings conf(strRun + "/pmcustom.conf", QSettings::IniFormat);
        conf.setValue("Vantrel/m_iTransFlag", 1);
        conf.setValue("Vantrel/m_uiMwndState", 0u);
        conf.setValue("Vantrel/m_oMainWndSize", QSize(1700, 1000));
    }
    int iExit = -1;
    const QImage shot = runAndGrab(strRun, &iExit);
    QVERIFY(!shot.isNull());
    int iCount = 0;
    const QRect box = frameBox(shot, &iCount);
    // 1700 x 1000 in the middle of the screen (the border image takes a few
    // pixels at the edges).
    const QRect expected(QPoint((kScreen.width() - 1700) / 2, (kScreen.height() - 1000) / 2),
                         QSize(1700, 1000));
    QVERIFY2(qAbs(box.left() - expected.left()) <= 12 && qAbs(box.right() - expected.right()) <= 12 &&
                 qAbs(box.top() - expected.top()) <= 12 && qAbs(box.bottom() - expected.bottom()) <= 12,
             qPrintable(QString("frame colour in %1,%2 %3x%4")
                            .arg(box.x())
                            .arg(box.y())
                            .arg(box.width())
                            .arg(box.height())));

    QCOMPARE(iExit, 0);
    QSettings conf(strRun + "/pmcustom.conf", QSettings::IniFormat);
    QCOMPARE(conf.value("Vantrel/m_oMainWndSize").toSize(), QSize(1700, 1000));
    QCOMPARE(conf.value("Vantrel/m_uiMwndState").toUInt() & Qt::WindowMaximized, 0u);
    QCOMPARE(conf.value("Vantrel/m_iTransFlag").toInt(), 1);
}

QTEST_MAIN(TstMainwndXvfb)
#include "tst_mainwnd_xvfb.moc"

// The window checks of the window-fit test on their own, on Xvfb under
// openbox: a small window shows one fault each (a cut label, an elided
// button, a text over another, a faint check mark, a window at the screen's
// corner, a window without an owner), and the checks must report it; a
// window without a fault must pass.
#include "CWindowFitCheck.h"
#include "CWindowStackCheck.h"
#include "MainWndTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>

#include <functional>
#include <memory>

// Builds the window's content.
using FBuild = std::function<void(QWidget*)>;
Q_DECLARE_METATYPE(FBuild)

namespace {
const char* const kChildFlag = "VT_FITCHECK_ON_XVFB";

// The program's look: light text on dark blue, in a frameless window; its
// controls keep the style's own colours unless they have rules of their own.
const char* const kStyle = "QWidget{ color: white; } QWidget#fit_window{ background-color: #002341; }"
                           "QPushButton{ background-color: #0A4F94; border: 1px solid #66B2FF; }";

enum EOwner
{
    EO_MAIN,
    EO_NONE
};

// A support window over the main window: framed by the program, owned by it
// unless eOwner says otherwise, centred on it unless moved.
std::unique_ptr<QWidget> supportWindow(QWidget* pMain, EOwner eOwner)
{
    auto w = std::make_unique<QWidget>(eOwner == EO_MAIN ? pMain : nullptr, Qt::Dialog | Qt::FramelessWindowHint);
    if (eOwner == EO_NONE)
        w->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    w->setObjectName(QStringLiteral("fit_window"));
    w->setStyleSheet(QLatin1String(kStyle));
    w->resize(360, 200);
    QRect r(QPoint(0, 0), w->size());
    r.moveCenter(pMain->geometry().center());
    w->move(r.topLeft());
    return w;
}

QCheckBox* checkBox(QWidget* pParent, const QString& strStyle)
{
    auto* pBox = new QCheckBox(QStringLiteral("Relative"), pParent);
    pBox->setStyleSheet(strStyle);
    pBox->setChecked(true);
    pBox->setGeometry(20, 20, 200, 30);
    return pBox;
}
} // namespace

class TstMainwndFitcheck : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void reports_data();
    void reports();

private:
    std::unique_ptr<QWidget> m_pMain;
    QTemporaryDir m_oOut;
};

void TstMainwndFitcheck::initTestCase()
{
    QVERIFY(CWindowStackCheck::onDesktop());
    m_pMain = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
    m_pMain->setObjectName(QStringLiteral("fit_window"));
    m_pMain->setStyleSheet(QLatin1String(kStyle));
    m_pMain->setGeometry(400, 200, 1000, 700);
    m_pMain->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pMain.get()));
}

void TstMainwndFitcheck::reports_data()
{
    QTest::addColumn<FBuild>("build");
    QTest::addColumn<int>("owner");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QString>("expect");
    const QPoint centred(-1, -1);

    QTest::newRow("whole") << FBuild([](QWidget* w) {
        auto* pLayout = new QVBoxLayout(w);
        pLayout->addWidget(new QLabel(QStringLiteral("Power sensor"), w));
        pLayout->addWidget(new QPushButton(QStringLiteral("OK"), w));
        // A mark drawn by the style sheet, dark on light.
        auto* pBox = new QCheckBox(QStringLiteral("Relative"), w);
        pBox->setStyleSheet("QCheckBox::indicator{ width: 13px; height: 13px; background-color: white; }"
                            "QCheckBox::indicator:checked{ background-color: black; border: 3px solid white; }");
        pBox->setChecked(true);
        pLayout->addWidget(pBox);
    }) << int(EO_MAIN) << centred << QString();
    QTest::newRow("cut label") << FBuild([](QWidget* w) {
        auto* pLabel = new QLabel(QStringLiteral("Average power of the sensor"), w);
        pLabel->setGeometry(20, 20, 60, 30);
    }) << int(EO_MAIN) << centred << QString("QLabel .*does not fit");
    QTest::newRow("elided button") << FBuild([](QWidget* w) {
        auto* pButton = new QPushButton(QStringLiteral("Export the records"), w);
        pButton->setGeometry(20, 20, 50, 30);
    }) << int(EO_MAIN) << centred << QString("QPushButton .*does not fit");
    QTest::newRow("text over text") << FBuild([](QWidget* w) {
        (new QLabel(QStringLiteral("Frequency"), w))->setGeometry(20, 20, 120, 30);
        (new QLabel(QStringLiteral("Offset"), w))->setGeometry(40, 22, 120, 30);
    }) << int(EO_MAIN) << centred << QString("is drawn over");
    // Light text on the style's white box: the style draws the mark in the
    // text's colour.
    QTest::newRow("faint check mark") << FBuild([](QWidget* w) {
        checkBox(w, QString());
    }) << int(EO_MAIN) << centred << QString("check mark of QCheckBox");
    QTest::newRow("window at the corner")
        << FBuild([](QWidget*) {}) << int(EO_MAIN) << QPoint(0, 0)
        << QString("opens at 0,0 .*not over the main window");
    QTest::newRow("window without an owner")
        << FBuild([](QWidget*) {}) << int(EO_NONE) << centred
        << QString("names no owner in WM_TRANSIENT_FOR");
    QTest::newRow("window behind the main window")
        << FBuild([](QWidget*) {}) << int(EO_NONE) << centred
        << QString("falls behind the main window");
}

void TstMainwndFitcheck::reports()
{
    QFETCH(FBuild, build);
    QFETCH(int, owner);
    QFETCH(QPoint, at);
    QFETCH(QString, expect);
    std::unique_ptr<QWidget> pWnd = supportWindow(m_pMain.get(), EOwner(owner));
    build(pWnd.get());
    if (at.x() >= 0)
        pWnd->move(at);
    pWnd->show();
    QVERIFY(QTest::qWaitForWindowExposed(pWnd.get()));
    pWnd->raise();
    pWnd->activateWindow();
    CWindowFitCheck fit(m_oOut.path(), QStringLiteral("100"));
    CWindowStackCheck stack(m_pMain.get());
    const QStringList problems = fit.check(pWnd.get(), QTest::currentDataTag()) +
                                 stack.check(pWnd.get(), QTest::currentDataTag());
    if (expect.isEmpty()) {
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    } else {
        const QRegularExpression re(expect);
        QVERIFY2(!problems.filter(re).isEmpty(),
                 qPrintable(QString("nothing matches \"%1\" in:\n%2").arg(expect, problems.join('\n'))));
    }
}

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet(kChildFlag))
        return runOnXvfb(argc, argv, kChildFlag, true);
    QApplication app(argc, argv);
    TstMainwndFitcheck test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwnd_fitcheck.moc"

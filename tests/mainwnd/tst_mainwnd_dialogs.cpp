// The file and message dialogs under the program's style sheets (the frame
// as the program builds it): every text is legible (the colour of its
// glyphs stands out from the colour behind them), for the file dialogs of the
// firmware upgrade (over the main window), of a history to open (over the
// window choice dialog) and of an export (over a support window), and for
// Qt's message box; and Qt's own texts of the file dialog follow the
// program's language switch (Qt's translations loaded with the program's).
#include "CLogCheck.h"
#include "CMainWnd.h"
#include "CMainWndEx.h"
#include "CTvPmWindow.h"
#include "TempWorkDir.h"
#include "TvInkContrast.h"
#include "VtResources.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeView>
#include <QtTest>

#include <memory>

namespace {
// A widget's rectangle in the coordinates of its window's picture.
QRect rectIn(QWidget* pWnd, QWidget* w)
{
    return QRect(w->mapTo(pWnd, QPoint(0, 0)), w->size());
}

// Glyph pixels of a text about as dark or light as the background count as
// unreadable below this ratio (WCAG's large-text limit, kept low as the
// glyphs' edges are blended).
constexpr double kMinContrast = 3.0;
} // namespace

class TstMainwndDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void fileDialogsLegible_data();
    void fileDialogsLegible();
    void messageBoxLegible();
    void qtTextsFollowTheLanguage();

private:
    std::unique_ptr<TempWorkDir> m_pDir;
    std::unique_ptr<CMainWnd> m_pFrame;
};

void TstMainwndDialogs::initTestCase()
{
    vtInitResources();
}

void TstMainwndDialogs::init()
{
    m_pDir = std::make_unique<TempWorkDir>();
    m_pFrame = std::make_unique<CMainWnd>(nullptr);
    m_pFrame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pFrame.get()));
}

void TstMainwndDialogs::cleanup()
{
    m_pFrame.reset();
    m_pDir.reset();
}

void TstMainwndDialogs::fileDialogsLegible_data()
{
    QTest::addColumn<QString>("over");
    QTest::newRow("firmware file, over the main window") << "main";
    QTest::newRow("history to open, over the window choice") << "choice";
    QTest::newRow("export, over a support window") << "support";
}

void TstMainwndDialogs::fileDialogsLegible()
{
    QFETCH(QString, over);
    CMainWndEx* pMain = m_pFrame->mainWindow();
    std::unique_ptr<QWidget> pOwner;
    QWidget* pParent = pMain;
    if (over == "choice") {
        pOwner = std::make_unique<CLogCheck>(pMain->core(), pMain);
        pParent = pOwner.get();
    } else if (over == "support") {
        pOwner = std::make_unique<CTvPmWindow>(pMain);
        pParent = pOwner.get();
    }
    if (pOwner) {
        pOwner->show();
        QVERIFY(QTest::qWaitForWindowExposed(pOwner.get()));
    }
    // A folder with files to list.
    QDir().mkpath("PowerHistory");
    for (const char* pszName : {"PowerHistory/a.csv", "PowerHistory/b.csv", "fw.dpm"}) {
        QFile f(pszName);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QFileDialog dlg(pParent);
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setViewMode(QFileDialog::Detail);
    dlg.setDirectory(QDir::current().absoluteFilePath("PowerHistory"));
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    auto* pView = dlg.findChild<QTreeView*>("treeView");
    QVERIFY(pView != nullptr);
    QTRY_VERIFY(pView->model()->rowCount(pView->rootIndex()) == 2);
    QTest::qWait(200);
    const QImage img = dlg.grab().toImage();

    struct SPart
    {
        const char* pszWhat;
        QWidget* pWidget;
    };
    const QList<SPart> parts{
        {"file list", pView->viewport()},
        {"Look in label", dlg.findChild<QLabel*>("lookInLabel")},
        {"File name label", dlg.findChild<QLabel*>("fileNameLabel")},
        {"Files of type label", dlg.findChild<QLabel*>("fileTypeLabel")},
        {"file name field", dlg.findChild<QLineEdit*>("fileNameEdit")},
        {"folder choice", dlg.findChild<QComboBox*>("lookInCombo")},
        {"Cancel button", dlg.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)},
    };
    QStringList listBad;
    for (const SPart& part : parts) {
        QVERIFY2(part.pWidget != nullptr, part.pszWhat);
        const double d = TvInkContrast::inRect(img, rectIn(&dlg, part.pWidget));
        if (d < kMinContrast)
            listBad << QString("%1: %2").arg(part.pszWhat).arg(d, 0, 'f', 2);
    }
    // For whoever looks at the run.
    img.save(QString::fromLocal8Bit(qgetenv("VT_BINARY_DIR")) + "/tests/mainwnd/filedialog-" + over + ".png");
    QVERIFY2(listBad.isEmpty(), qPrintable(listBad.join("; ")));
}

void TstMainwndDialogs::messageBoxLegible()
{
    // Qt's message box, as the service tools show one over their window.
    CTvPmWindow owner(m_pFrame->mainWindow());
    owner.show();
    QMessageBox box(QMessageBox::Critical, "错误", "输入不合法！", QMessageBox::Ok, &owner);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QImage img = box.grab().toImage();
    img.save(QString::fromLocal8Bit(qgetenv("VT_BINARY_DIR")) + "/tests/mainwnd/messagebox.png");
    auto* pLabel = box.findChild<QLabel*>("qt_msgbox_label");
    QVERIFY(pLabel != nullptr);
    QVERIFY2(TvInkContrast::inRect(img, rectIn(&box, pLabel)) >= kMinContrast,
             qPrintable(QString::number(TvInkContrast::inRect(img, rectIn(&box, pLabel)))));
    QAbstractButton* pOk = box.button(QMessageBox::Ok);
    QVERIFY(TvInkContrast::inRect(img, rectIn(&box, pOk)) >= kMinContrast);
}

void TstMainwndDialogs::qtTextsFollowTheLanguage()
{
    // The program starts in Chinese: Qt's texts of the file dialog too.
    QCOMPARE(m_pFrame->language(), 0);
    {
        QFileDialog dlg(m_pFrame->mainWindow());
        dlg.setOption(QFileDialog::DontUseNativeDialog);
        QCOMPARE(dlg.findChild<QLabel*>("lookInLabel")->text(), QString("查找范围："));
        QCOMPARE(dlg.findChild<QLabel*>("fileNameLabel")->text(), QString("文件名称(&N)："));
    }
    // Switched to English and back, as the language command does.
    m_pFrame->slot_languageChanged(LANGUAGE_EN);
    {
        QFileDialog dlg(m_pFrame->mainWindow());
        dlg.setOption(QFileDialog::DontUseNativeDialog);
        QCOMPARE(dlg.findChild<QLabel*>("lookInLabel")->text(), QString("Look in:"));
    }
    m_pFrame->slot_languageChanged(LANGUAGE_CN);
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("取消"));
}

QTEST_MAIN(TstMainwndDialogs)
#include "tst_mainwnd_dialogs.moc"

#pragma once
// Program-wide state shared by every window through the core object (its
// second base), with the static value-text, screen, file and process helpers.

#include "CPMExcel.h"
#include "CTvPmDataGate.h"
#include "TvGlobalTypes.h"
#include "TvPmReportTypes.h"
#include "TvPmStateRecords.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QReadWriteLock>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QMutex;
class QScreen;
class QTimer;
class QWidget;

class CGlobal
{
public:
    CGlobal();
    ~CGlobal();
    CGlobal(const CGlobal&) = delete;
    CGlobal& operator=(const CGlobal&) = delete;

    // Registers the saved-state meta-types and takes the screen information.
    void initGlobal();

    // Device-table entries: 0 all, 1 rows holding an instrument, else lost rows.
    int connectedInstrumentCount(int iKind) const;
    // Device number (navigation row) holding the host: the lowest such row, -1
    // when none does (lost rows hold -1 and never match a host).
    int devNumOfHost(int iHost) const;
    // 0: the action may run; 1: it must not (no instrument connected and the
    // unlock sequence not entered).
    int checkActionGate(const QString& strKey);
    // Appends error texts to an instrument's list; nothing for an empty name.
    void appendErrorList(const QString& strDevName, const QStringList& listErrors);
    void appendErrorText(const QString& strDevName, const QString& strError);
    void setDevErrorList(const QString& strDevName, const QStringList& listErrors)
    {
        appendErrorList(strDevName, listErrors);
    }
    // The window pointer behind a registry entry (for EGPI_VIEWS the address of
    // the view table); null while that window was never created or the entry
    // is not registered. The pointers behind the entries change only under
    // the data mutex, and the worker asks during its pass, which holds it.
    void* registeredPointer(EGlobalPtrIdx eIdx) const;

    // The main window's data mutex (recursive; first in the lock order of
    // app/README.md), null without a main window. Whoever changes what an
    // acquisition pass reads or writes in the stores takes it, before the
    // core's read-write lock and never inside it.
    void setDataMutex(QMutex* pMutex)
    {
        m_pDataMutex = pMutex;
        m_oDataGate.setMutex(pMutex);
    }
    QMutex* dataMutex() const { return m_pDataMutex; }
    // Writes a window pointer that the registry names (the worker reads it
    // during its pass); the caller holds the data mutex, which Debug builds
    // assert.
    template <class TWnd> void writeRegistered(TWnd*& rpMember, TWnd* pWnd) const
    {
        assertDataMutexHeld("CGlobal::writeRegistered");
        rpMember = pWnd;
    }
    // Debug builds: the calling thread holds the data mutex (when there is one).
    void assertDataMutexHeld(const char* pszWhere) const;
    // The window's thread takes the data mutex through this gate: never
    // longer than a short bound (app/README.md, Threads).
    CTvPmDataGate* dataGate() { return &m_oDataGate; }
    // The acquisition worker's queue for the window's exchanges (set by the
    // main window while its worker runs): fn runs there between passes.
    // False, fn not run, without a worker.
    void setWorkerQueue(std::function<void(std::function<void()>)> fnQueue)
    {
        m_fnWorkerQueue = std::move(fnQueue);
    }
    bool queueOnWorker(std::function<void()> fn)
    {
        if (!m_fnWorkerQueue)
            return false;
        m_fnWorkerQueue(std::move(fn));
        return true;
    }
    // Counts the user's changes to the settings (window's thread only): a
    // refresh read before one of them is not shown after it.
    int userChangeCount() const { return m_iUserChanges; }
    void countUserChange() { ++m_iUserChanges; }

    // --- Value texts -----------------------------------------------------------
    static QString dBmText(double dValue, int iDecimals);
    static QString dBText(double dValue, int iDecimals);
    static QString padText(const QString& strText, int iWidth, QChar cFill, bool bAtEnd);
    static QString setTextDigits(const QString& strText, int iDigits, int iDecimals);
    static QString timeTextByResolution(double dValue, int iDigits);
    static QString freqTextByResolution(double dValue, int iDigits);
    static QString percentTextByResolution(double dValue, int iDigits);
    static QString wattTextByResolution(double dValue, int iDigits);
    static QString wattText(double dValue, int iPrecision, bool bPrefixOnly);
    static QString timeText(double dValue, int iPrecision, bool bPrefixOnly);
    static QString freqText(double dValue, int iDecimals, bool bPrefixOnly);
    static int measValueKind(int iDirHost, int iRelState, int iMath, int iFeedGate, int iFeedType);
    // The number and unit texts of a reading of measValueKind's kind iKind (0 power,
    // 1 ratio, 2 unitless, 3 percent) at the measurement's unit and resolution;
    // false, with empty texts, for another kind and false also when the formatter
    // refuses the value (the texts are then what it left).
    static bool measValueText(int iKind, double dValue, int iUnit, int iResolution, QString& strValue,
                              QString& strUnit);
    static QString htmlColorText(const QString& strText, const QStringList& listKeys, const QString& strSize,
                                 const QString& strColor, bool bBold);
    static QString replaceColor(const QString& strText, const QString& strColor);
    static QString deviceReportText(const SPmReportInfo& info);
    static QString deviceReportTextLong(const SPmReportInfo& info);
    static QString deviceReportText(const SDeviceReport& rep);

    // --- Screens, files, processes -----------------------------------------------
    static int getWinVersionKind();
    static double screenScale();
    static QString currentTimeText(int iKind);
    static void moveWidgetOnScreen(QWidget* pWidget, QRect oRect, int iAlign);
    // The same within the rectangle with corners (x1, y1) and (x2, y2).
    static void moveWidgetOnScreen(QWidget* pWidget, int x1, int y1, int x2, int y2, int iAlign);
    static int screenIndexAtCursor();
    static QRect screenRect(int iIndex, bool bAvailable);
    static bool openLocalFile(const QString& strPath);
    static bool makeFileDir(const QString& strFilePath);
    static void grabFullScreen(const QString& strFile);
    static void grabWidgetScreen(QWidget* pWidget, const QString& strFile);
    static void runTimedProgress(const QString& strTitle, const QString& strText, const QString& strIcon,
                                 QWidget* parent, unsigned uiStepMs);

    // --- Members (declaration order is construction order) -------------------
    QList<QScreen*> m_listScreens;
    int m_iCurScreen;
    QScreen* m_pPrimaryScreen;
    QRect m_oAvailRect;
    QRect m_oScreenRect;
    int m_iScale;
    M_E_LANGUAGE m_eLanguage;
    ERunMode m_eRunMode;
    QMap<QString, QStringList> m_mapDevErrors;
    QHash<int, int> m_hashDevNumToHost;
    M_S_STATE_NOW m_sStateNow;
    M_S_STATE_NOW& m_oStateNow; // the same record under its second name
    QMap<QString, SPmReportInfo> m_mapReportInfos;
    QMap<QString, SDeviceReport> m_mapDevReports;
    QList<QVariant> m_listPtrs;
    QReadWriteLock m_rwLock;
    CPMExcel m_oExcel;
    QTimer* m_pAcqTimer;
    QString m_strActionKeys;

private:
    QMutex* m_pDataMutex = nullptr;
    CTvPmDataGate m_oDataGate;
    std::function<void(std::function<void()>)> m_fnWorkerQueue;
    int m_iUserChanges = 0;
};

#pragma once
// Power history window (view type 3): one measurement (0-3) of one instrument
// against time. A live history appends the measurement's latest valid result
// at every display step, 0.1 s apart, and shows the last 1000, 5000 or 10000
// samples; an imported history shows the samples of a history file exported
// earlier and never changes. The context menu offers the window length,
// clearing, an automatic fit and the export.

#include "CTvPmPlot.h"
#include "TvPmDrvTypes.h"

class QAction;
class QActionGroup;
class QWheelEvent;

class CTvPmPlotPower : public CTvPmPlot
{
    Q_OBJECT

public:
    // A live history; the main window binds it with assignHost. Without a
    // settings container every result is taken as a power.
    explicit CTvPmPlotPower(CTvPmCore* pCore, CTvPmViewSetts* pSettings = nullptr, QWidget* parent = nullptr);
    // A live history joined to the settings container itself (CSettings in
    // the program): it follows the measurement's settings and a started
    // single measurement.
    template <class TSettings, TvPmIfSettsContainer<TSettings> = 0>
    CTvPmPlotPower(CTvPmCore* pCore, TSettings* pSettings, QWidget* parent = nullptr)
        : CTvPmPlotPower(pCore, static_cast<CTvPmViewSetts*>(pSettings), parent)
    {
        if (!pSettings)
            return;
        connect(pSettings, &TSettings::signal_measSettsChanged, this, &CTvPmPlotPower::slot_setPlotAxis);
        connect(pSettings, &TSettings::signal_initiateImmediate, this,
                &CTvPmPlotPower::slot_waitingForTrigger);
    }
    // A history read from strFilePath. When the file could not be read, the
    // user has been told, m_bImportOk is false and the window deletes itself.
    CTvPmPlotPower(CTvPmCore* pCore, const QString& strFilePath, QWidget* parent = nullptr);

    void updateFromSetts() override;
    void readData() override;
    void retranslateTexts() override;
    QString importedFile() override;

    // Caption and kind of the value axis from the measurement's settings.
    void applyValueAxis();
    // Number of samples the window shows.
    void setPointCount(int iPoints);
    void importFile(const QString& strFilePath);

    // Caption and axis kind of the value axis for a value class and unit.
    static QString valueCaption(int iValueKind, int iUnit);
    static int valueAxisKind(int iValueKind, int iUnit);

    QActionGroup* m_pPointsGroup;
    QAction* m_pAct1kPoints;
    QAction* m_pAct5kPoints;
    QAction* m_pAct10kPoints;
    QAction* m_pActClear;
    QAction* m_pActAutoSet;
    // Imported history: true until its file failed to read. False in a live one.
    bool m_bImportOk;
    QString m_strImportedFile;
    // 1 while the bound instrument measures direction (host types 7, 13, 14).
    int m_iDirHost;
    // Value class and unit the value axis was last set for (its caption is
    // rebuilt from them in the new language).
    int m_iValueKind;
    int m_iValueUnit;
    // The caption came from an imported file's caption line.
    bool m_bFileCaption;
    // m_vecX ascends (always in a live history; an imported file may not):
    // the graph can then hold only the samples around the window.
    bool m_bTimesAscend;

public slots:
    void slot_mouseWheeled(QWheelEvent* event);
    void slot_setPoints(QAction* pAction);
    void slot_clearGraph();
    void slot_autoSetPlot();
    void slot_setPlotAxis(M_INT32 iHost, M_E_SETTS_ITEM_ID eSettsID);

protected:
    void addMenuActions(QMenu* pMenu) override;
    void retranslateActions() override;

private:
    void buildCommon();
    // The graph holds the stored samples around the window only (one
    // window's width either side), so that a long history is held once, in
    // m_vecX and m_vecY: refilled from them when the window moves to samples
    // the graph lacks, trimmed at its front as the live history scrolls.
    void showStoredSamples();
    void trimGraphFront();
    void setTitleText();
    void uncheckPointsAction();
    bool readFile(const QString& strFilePath, struct SHistoryFileData& data);
};

#pragma once
// Probe temperature tool: turns the temperature test workbooks of three
// sensors under test (seven chamber temperatures, forward and reverse) into one
// ".383" temperature-compensation text file. DUT, temperature and direction
// come from each workbook's file name by a chosen pattern. A production tool
// of the maker's plant: its texts are Chinese only.

#include "TvPmTypes.h"

#include <QGroupBox>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>

class CPMExcel;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

// Status codes of the tool. The file-name check adds bit 1 (model), 2
// (serial), 4 (temperature) and 8 (direction) to M_ERROR_CORR383.
constexpr M_INT32 M_ERROR_CORR383 = static_cast<M_INT32>(0xE0000200u);
constexpr M_INT32 M_ERROR_CORR383_FORMAT = static_cast<M_INT32>(0xE0000210u);

class CPMCorr383 : public QGroupBox
{
    Q_OBJECT

public:
    explicit CPMCorr383(QWidget* parent = nullptr);
    ~CPMCorr383() override;

    // Reads model, DUT, temperature index and direction from a file's base
    // name by the current pattern; 0 or M_ERROR_CORR383 plus the failed bits.
    M_INT32 CheckInFilenameIsRule(const QString& fileName, M_INT32& model, M_INT32& serial,
                                  M_INT32& temperature, M_INT32& direction);

    // The run's steps (see the slots); each returns 0 or a negative status.
    M_INT32 ConvertFiles(const QString& strInputs, const QString& strOutput);
    M_INT32 ReadInputFiles(const QString& strInputs);
    M_INT32 ReadInputFile(const QString& strPath);
    M_INT32 MergeSheetRows(M_INT32 iDirection, M_INT32 iDut, M_INT32 iTemp, const QVariantList& listRows);
    M_INT32 BuildOutputText();
    M_INT32 BuildTableBlock(M_INT32 iDut, M_INT32 iTemp);
    M_INT32 WriteOutputFile(const QString& strPath);
    // Forgets what a run read and built.
    void resetRun();

    QComboBox* patternBox() const { return m_pCmbPattern; }
    QLineEdit* customPattern() const { return m_pLeCustom; }
    QTextEdit* inputList() const { return m_pTeInputs; }
    QTextEdit* outputPath() const { return m_pTeOutput; }
    QPushButton* startButton() const { return m_pBtnStart; }
    QPushButton* advancedButton() const { return m_pBtnAdvanced; }
    QString namePattern() const { return m_strNamePattern; }
    int parity() const { return m_iParity; }
    QString outputText() const { return m_strOutText; }
    static QStringList modelCodes();

public slots:
    void FilenameFormatSlot();
    void CorrExcelTO383Slot();
    void AdvanceSetSlot();

private:
    void InitWidgets();
    void InitData();
    void InitConnections();
    void showBox(int iKind, const QString& strTitle, const QString& strText);

    QGridLayout* m_pGrid;
    QLabel* m_pLblPattern;
    QComboBox* m_pCmbPattern;
    QLineEdit* m_pLeCustom;
    QTextEdit* m_pTeInputs;
    QTextEdit* m_pTeOutput;
    QPushButton* m_pBtnInput;
    QPushButton* m_pBtnOutput;
    QComboBox* m_pCmbMode;
    QPushButton* m_pBtnStart;
    QPushButton* m_pBtnAdvanced;
    QString m_strNamePattern;
    CPMExcel* m_pExcel;
    M_INT32 m_iModelIndex;
    QMap<int, QString> m_mapTempText;
    QMap<int, QStringList> m_mapPowerPoints;
    QMap<int, QMap<int, QStringList>> m_mapPointValues;
    QString m_strOutText;
    M_INT32 m_iParity;
    QStringList m_listTemps;
    QStringList m_listModels;
    QStringList m_listDutNumbers;
    QStringList m_listSwitches;
    QStringList m_listFixedAdc;
    QStringList m_listDirections;
};

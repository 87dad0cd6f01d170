/*
 * Converts workbooks of probe temperature measurements into a text that is appended to the output
 * file. A run goes through ConvertFiles: each input file's name gives its model, DUT, temperature
 * and direction, its sheet is merged into maps keyed by DUT and temperature, the maps are
 * formatted into m_strOutText, and that text is written. The stages share these members, so their
 * order is fixed, and resetRun clears them before a run and after a write attempt. The name
 * pattern and the parity are settings and outlast a run.
 */
#include "CPMCorr383.h"

#include "CGlobal.h"
#include "CPMExcel.h"
#include "CTvPmMsgBox.h"
#include "VtServiceToolsLog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTextCodec>
#include <QTextEdit>
#include <QUrl>

#include <cmath>
#include <cstdlib>

namespace {
// Both counts must match the lists filled in the constructor and the fixed temperature and DUT
// texts in BuildOutputText.
constexpr int kTempCount = 7;
constexpr int kDutCount = 3;
// Rows and columns count from 0, so a sheet needs at least six rows.
constexpr int kFirstDataRow = 4;    // rows 4 and 5 are the two reference rows
constexpr int kTempTextRow = 1;     // forward sheet: row and column of the
constexpr int kTempTextColumn = 11; // chamber temperature reading
constexpr int kPowerColumn = 1;
constexpr int kForwardColumn = 15; // and 16
constexpr int kReverseColumn = 17; // and 18

// In the order of the first four entries of the pattern box, whose index selects the pattern. The
// letters mark the parts (x model, j DUT number, w temperature, f direction), and the character
// after the first plus sign is the separator.
const char* const kPatterns[] = {"x+-j+-w+-f+", "x+ j+ w+ f+", "x+-j+-f+-w+", "x+ j+ f+ w+"};

// A path typed or dropped into a list: a file URL becomes the local path.
QString localPath(const QString& strLine)
{
    if (strLine.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return QUrl(strLine).toLocalFile();
    return strLine;
}

QString pad(const QString& strText, int iWidth, bool bAtEnd)
{
    return CGlobal::padText(strText, iWidth, QLatin1Char(' '), bAtEnd);
}

QString spaces(int iCount)
{
    return QString(iCount, QLatin1Char(' '));
}

QString cellText(const QVariantList& listRow, int iColumn)
{
    // value() gives an empty text for a column beyond the end of the row, where at() would need a
    // range check first.
    return listRow.value(iColumn).toString();
}

// The files are written in the code page they have on the plant's systems.
QTextCodec* fileCodec()
{
    // codecForName returns null for a codec that Qt does not have, hence the fallback.
    QTextCodec* pCodec = QTextCodec::codecForName("GBK");
    return pCodec != nullptr ? pCodec : QTextCodec::codecForName("UTF-8");
}
} // namespace

CPMCorr383::CPMCorr383(QWidget* parent) : QGroupBox(parent)
{
    // The position is the temperature index used in the maps and in the output: 23 comes first as
    // 0, the others rise from -2 (1) to 50 (6). CheckInFilenameIsRule works out the same indexes
    // by comparison and division, so a change here needs one there.
    m_listTemps =
        QStringList{QStringLiteral("23℃"), QStringLiteral("-2℃"), QStringLiteral("6℃"), QStringLiteral("15℃"),
                    QStringLiteral("32℃"), QStringLiteral("41℃"), QStringLiteral("50℃")};
    m_listModels = modelCodes();
    m_listDutNumbers = QStringList{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")};
    // Indexed by DUT, like the numbers above.
    m_listSwitches =
        QStringList{QStringLiteral("开关0->0"), QStringLiteral("开关0->11"), QStringLiteral("开关0->2")};
    // One text for each of the two reference rows, repeated in the four ADC columns of the row.
    m_listFixedAdc = QStringList{QStringLiteral("00000000"), QStringLiteral("19000000")};
    // The position is the direction value: 0 is forward, 1 is reverse.
    m_listDirections = QStringList{QStringLiteral("正"), QStringLiteral("反")};
    m_pExcel = new CPMExcel(this);
    // The connections come last: filling the pattern box already emits currentIndexChanged, and
    // the slot should not run before the widgets and settings are in place.
    InitWidgets();
    InitData();
    InitConnections();
}

CPMCorr383::~CPMCorr383() = default;

QStringList CPMCorr383::modelCodes()
{
    // The position becomes the model index. The model part of a file name must equal one of these
    // texts exactly, including upper case.
    return QStringList{QStringLiteral("A"),  QStringLiteral("NA"), QStringLiteral("NB"),
                       QStringLiteral("NC"), QStringLiteral("ND"), QStringLiteral("NE")};
}

void CPMCorr383::InitWidgets()
{
    m_pGrid = new QGridLayout(this);
    m_pLblPattern = new QLabel(QStringLiteral("文件名称格式: "), this);
    m_pCmbPattern = new QComboBox(this);
    // The first four entries pair with kPatterns; the fifth shows the custom field instead of
    // setting a pattern.
    m_pCmbPattern->addItems({QStringLiteral("型号-机号-温度-方向"), QStringLiteral("型号 机号 温度 方向"),
                             QStringLiteral("型号-机号-方向-温度"), QStringLiteral("型号 机号 方向 温度"),
                             QStringLiteral("自定义")});
    m_pLeCustom = new QLineEdit(this);
    m_pLeCustom->setToolTip(QStringLiteral("型号(x)，机号(j)，温度(w)，方向(f)"));
    m_pLeCustom->hide();
    m_pTeInputs = new QTextEdit(this);
    // Plain text, because the contents are split at line ends into one path per line.
    m_pTeInputs->setAcceptRichText(false);
    m_pTeInputs->setMaximumHeight(150);
    m_pTeOutput = new QTextEdit(this);
    m_pTeOutput->setAcceptRichText(false);
    m_pTeOutput->setMaximumHeight(50);
    m_pBtnInput = new QPushButton(QStringLiteral("选择导入文件"), this);
    m_pBtnOutput = new QPushButton(QStringLiteral("选择输出文件"), this);
    m_pCmbMode = new QComboBox(this);
    m_pCmbMode->addItems({QStringLiteral("提取整理"), QStringLiteral("合并")});
    m_pBtnStart = new QPushButton(QStringLiteral("开始"), this);
    m_pBtnAdvanced = new QPushButton(QStringLiteral("高级"), this);

    m_pGrid->addWidget(m_pLblPattern, 0, 0, 1, 1);
    m_pGrid->addWidget(m_pCmbPattern, 0, 1, 1, 4);
    m_pGrid->addWidget(m_pLeCustom, 1, 1, 1, 4);
    m_pGrid->addWidget(m_pTeInputs, 2, 0, 5, 4);
    m_pGrid->addWidget(m_pBtnInput, 4, 4, 1, 1);
    m_pGrid->addWidget(m_pTeOutput, 7, 0, 1, 4);
    m_pGrid->addWidget(m_pBtnOutput, 7, 4, 1, 1);
    m_pGrid->addWidget(m_pCmbMode, 8, 0, 1, 1);
    m_pGrid->addWidget(m_pBtnStart, 8, 2, 1, 1);
    m_pGrid->addWidget(m_pBtnAdvanced, 8, 4, 1, 1);

    setTitle(QStringLiteral("R304温度数据转换为383工具"));
    setMinimumSize(600, 300);
    setAttribute(Qt::WA_DeleteOnClose);
}

void CPMCorr383::InitData()
{
    m_strNamePattern = QLatin1String(kPatterns[0]);
    m_iParity = 1;
    resetRun();
}

void CPMCorr383::InitConnections()
{
    connect(m_pCmbPattern, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CPMCorr383::FilenameFormatSlot);
    connect(m_pLeCustom, &QLineEdit::editingFinished, this, &CPMCorr383::FilenameFormatSlot);
    connect(m_pBtnInput, &QPushButton::clicked, this, &CPMCorr383::CorrExcelTO383Slot);
    connect(m_pBtnOutput, &QPushButton::clicked, this, &CPMCorr383::CorrExcelTO383Slot);
    connect(m_pBtnStart, &QPushButton::clicked, this, &CPMCorr383::CorrExcelTO383Slot);
    connect(m_pBtnAdvanced, &QPushButton::clicked, this, &CPMCorr383::AdvanceSetSlot);
}

void CPMCorr383::showBox(int iKind, const QString& strTitle, const QString& strText)
{
    CTvPmMsgBox::showMessage(this, iKind, strTitle, strText, QDialogButtonBox::Ok);
}

void CPMCorr383::FilenameFormatSlot()
{
    // Cleared first: once the custom entry is chosen the pattern stays empty until the field is
    // finished, and a start in between is refused with a warning.
    m_strNamePattern.clear();
    if (sender() == m_pCmbPattern) {
        const int iIndex = m_pCmbPattern->currentIndex();
        if (iIndex >= 0 && iIndex < 4) {
            m_strNamePattern = QLatin1String(kPatterns[iIndex]);
            m_pLeCustom->hide();
        } else if (iIndex == 4) {
            m_pLeCustom->show();
        }
    } else if (sender() == m_pLeCustom) {
        m_strNamePattern = m_pLeCustom->text();
    }
}

// Takes the four parts out of the name and turns each into an index, -1 for a part that fails. The
// result is 0, or M_ERROR_CORR383 plus one bit per bad part: 1 model, 2 DUT number, 4 temperature,
// 8 direction; a bad number and a bad direction together add 10. The caller tests for a negative
// result, so the base must stay below -15.
M_INT32 CPMCorr383::CheckInFilenameIsRule(const QString& fileName, M_INT32& model, M_INT32& serial,
                                          M_INT32& temperature, M_INT32& direction)
{
    // baseName() stops at the first dot, so whatever follows a dot in the name is not seen by the
    // pattern.
    const QString strName = QFileInfo(fileName).baseName();
    QString strModel, strSerial, strTemp, strDir;
    const int iPlus = m_strNamePattern.indexOf(QLatin1Char('+'));
    if (iPlus >= 0) {
        // With "x+-j+-w+-f+" the separator is "-", and A-02-41-正 splits into A, 02, 41 and 正,
        // which become the indexes 0, 1, 5 and 0.
        const QString strSep = m_strNamePattern.mid(iPlus + 1, 1);
        const QStringList listPattern = m_strNamePattern.split(strSep);
        const QStringList listName = strName.split(strSep);
        for (int k = 0; k < listPattern.size(); ++k) {
            const QString& strPart = listPattern.at(k);
            // A name with fewer parts than the pattern leaves the missing texts
            // empty, and the checks below refuse them.
            const QString strValue = listName.value(k);
            if (strPart.contains(QLatin1Char('x')))
                strModel = strValue;
            else if (strPart.contains(QLatin1Char('j')))
                strSerial = strValue;
            else if (strPart.contains(QLatin1Char('w')))
                strTemp = strValue;
            else if (strPart.contains(QLatin1Char('f')))
                strDir = strValue;
        }
    } else {
        // Without a plus sign each letter stands for one character at the same place: "xxjjwwf"
        // reads NA0215反 as NA, 02, 15 and 反.
        for (int k = 0; k < m_strNamePattern.size() && k < strName.size(); ++k) {
            const QChar c = m_strNamePattern.at(k);
            if (c == QLatin1Char('x'))
                strModel += strName.at(k);
            else if (c == QLatin1Char('j'))
                strSerial += strName.at(k);
            else if (c == QLatin1Char('w'))
                strTemp += strName.at(k);
            else if (c == QLatin1Char('f'))
                strDir += strName.at(k);
        }
    }
    qCDebug(lcVtServiceTools).noquote() << fileName << strModel << strSerial << strTemp << strDir;

    int iBits = 0;
    model = m_listModels.indexOf(strModel);
    if (model < 0) {
        qCDebug(lcVtServiceTools).noquote() << QStringLiteral("Corr383错误：型号格式错误");
        iBits |= 1;
    } else if (m_iModelIndex == -1) {
        // The first valid model fixes the one for the whole run, because every block is written
        // with m_iModelIndex; a later file with another model is refused.
        m_iModelIndex = model;
    } else if (m_iModelIndex != model) {
        qCDebug(lcVtServiceTools).noquote() << QStringLiteral("Corr383错误：型号不一致");
        model = -1;
        iBits |= 1;
    }

    serial = -1;
    // The first group of digits counts, so "DUT2" and "02" both give index 1.
    const QRegularExpressionMatch mSerial = QRegularExpression(QStringLiteral("\\d+")).match(strSerial);
    bool bOk = false;
    const int iNumber = mSerial.hasMatch() ? mSerial.captured(0).toInt(&bOk) : 0;
    // Only the three DUTs of the file exist.
    if (bOk && iNumber >= 1 && iNumber <= kDutCount) {
        serial = iNumber - 1;
    } else {
        qCDebug(lcVtServiceTools).noquote() << QStringLiteral("Corr383错误：机号格式错误");
        iBits |= 2;
    }

    temperature = -1;
    const QRegularExpressionMatch mTemp = QRegularExpression(QStringLiteral("-?\\d+")).match(strTemp);
    const int iDegrees = mTemp.hasMatch() ? mTemp.captured(0).toInt(&bOk) : 0;
    if (mTemp.hasMatch() && bOk) {
        // Sorts the degrees into the order of m_listTemps: -2 gives 1, 6 gives 2, 15 gives 3, and
        // by division 32 gives 4, 41 gives 5 and 50 gives 6. The test for 23 must come before the
        // division, which would give 3, the index of 15.
        if (iDegrees <= 0)
            temperature = 1;
        else if (iDegrees <= 10)
            temperature = 2;
        else if (iDegrees <= 20)
            temperature = 3;
        else if (iDegrees == 23)
            temperature = 0;
        else
            temperature = iDegrees / 10 + 1;
    } else {
        qCDebug(lcVtServiceTools).noquote() << QStringLiteral("Corr383错误：温度格式错误");
        iBits |= 4;
    }

    direction = -1;
    // Reverse is tested first, so a text that holds both characters counts as reverse.
    if (strDir.contains(m_listDirections.at(1)))
        direction = 1;
    else if (strDir.contains(m_listDirections.at(0)))
        direction = 0;
    else
        iBits |= 8;

    return iBits == 0 ? 0 : M_ERROR_CORR383 + iBits;
}

void CPMCorr383::CorrExcelTO383Slot()
{
    // One slot serves three buttons and tells them apart by sender(), so it must be reached
    // through their signals.
    QObject* pSender = sender();
    if (pSender == m_pBtnInput) {
        const QStringList listFiles = QFileDialog::getOpenFileNames(
            this, QStringLiteral("选择Excel文件"), QString(), QStringLiteral("Excel file(*.xls *.xlsx)"));
        if (!listFiles.isEmpty())
            m_pTeInputs->setPlainText(listFiles.join(QLatin1Char('\n')));
    } else if (pSender == m_pBtnOutput) {
        // A dialog for existing files, since WriteOutputFile adds to the chosen file and does not
        // replace it. A path typed by hand may name a new file.
        const QString strFile = QFileDialog::getOpenFileName(this, QStringLiteral("选择文件"), QString(),
                                                             QStringLiteral("file(*.383)"));
        if (!strFile.isEmpty())
            m_pTeOutput->setPlainText(strFile);
    } else if (pSender == m_pBtnStart) {
        if (!m_pExcel->m_bAvailable) {
            showBox(EMBK_ERROR, QStringLiteral("错误"), QStringLiteral("未安装EXCEL!"));
            setEnabled(false);
        }
        if (m_strNamePattern.isEmpty()) {
            showBox(EMBK_WARN, QStringLiteral("警告"), QStringLiteral("请输入文件名称格式！"));
            return;
        }
        ConvertFiles(m_pTeInputs->toPlainText(), m_pTeOutput->toPlainText());
    }
}

M_INT32 CPMCorr383::ConvertFiles(const QString& strInputs, const QString& strOutput)
{
    // Each stage works on what the one before left in the members. The first that fails ends the
    // run with its own message; success shows no box.
    const QString strResult = QStringLiteral("运行结果");
    // A run that failed before its write left its readings behind.
    resetRun();
    if (ReadInputFiles(strInputs) < 0) {
        showBox(EMBK_INFO, strResult, QStringLiteral("文件打开失败"));
        return M_ERROR_CORR383;
    }
    if (BuildOutputText() < 0) {
        showBox(EMBK_INFO, strResult, QStringLiteral("数据处理失败！"));
        return M_ERROR_CORR383;
    }
    if (WriteOutputFile(strOutput) < 0) {
        showBox(EMBK_INFO, strResult, QStringLiteral("写入文件失败！"));
        return M_ERROR_CORR383;
    }
    return 0;
}

M_INT32 CPMCorr383::ReadInputFiles(const QString& strInputs)
{
    M_INT32 iResult = M_ERROR_CORR383;
    bool bAnyRead = false;
    for (const QString& strLine : strInputs.split(QLatin1Char('\n'))) {
        const QString strPath = localPath(strLine);
        const QFileInfo oInfo(strPath);
        // Blank lines and paths that are not files are passed over without a message.
        if (!oInfo.isFile())
            continue;
        if (oInfo.suffix() != QLatin1String("xlsx") && oInfo.suffix() != QLatin1String("xls"))
            continue;
        // Set for a file that passes both checks. If there is none, the result is an error and not
        // an empty run.
        bAnyRead = true;
        iResult = ReadInputFile(strPath);
        // The first failure ends the reading and its code becomes the result.
        if (iResult < 0)
            break;
    }
    return bAnyRead ? iResult : M_ERROR_CORR383;
}

M_INT32 CPMCorr383::ReadInputFile(const QString& strPath)
{
    M_INT32 iModel = -1, iDut = -1, iTemp = -1, iDir = -1;
    // The name is checked before the workbook is opened: it is the source of DUT, temperature and
    // direction, without which the readings could not be filed.
    const M_INT32 iCheck = CheckInFilenameIsRule(strPath, iModel, iDut, iTemp, iDir);
    if (iCheck < 0) {
        showBox(EMBK_WARN, QStringLiteral("警告"),
                QStringLiteral("未按格式命名输入文件！\n错误代码:%1").arg(static_cast<qint32>(iCheck)));
        return iCheck;
    }
    // Opened for reading only: the input workbook is never written back.
    if (!m_pExcel->open(strPath, 1))
        return 0;
    // The sheet is taken over in one call as a list of rows, so the workbook can be closed before
    // the merge.
    const QVariantList listRows = m_pExcel->readUsedRange().toList();
    m_pExcel->close();
    // The indexes share one type and their order differs from the check above: here it is
    // direction, DUT, temperature. A swap would compile and file the readings in the wrong place.
    const M_INT32 iResult = MergeSheetRows(iDir, iDut, iTemp, listRows);
    if (iResult == M_ERROR_CORR383_FORMAT)
        showBox(EMBK_WARN, QStringLiteral("警告"),
                QStringLiteral("文件数据格式错误：%1").arg(QFileInfo(strPath).fileName()));
    return iResult;
}

// Adds one workbook's readings to those of its DUT and temperature. The maps are changed only
// after every row has passed, so a format error leaves them as they were.
M_INT32 CPMCorr383::MergeSheetRows(M_INT32 iDirection, M_INT32 iDut, M_INT32 iTemp,
                                   const QVariantList& listRows)
{
    if (listRows.isEmpty())
        return M_ERROR_CORR383;
    const bool bForward = iDirection == 0;
    const int iValueColumn = bForward ? kForwardColumn : kReverseColumn;
    // The two reference rows and, on a forward sheet, the temperature cell
    // must be there; every kept row must hold its two values.
    if (listRows.size() < kFirstDataRow + 2 ||
        (bForward && listRows.at(kTempTextRow).toList().size() <= kTempTextColumn))
        return M_ERROR_CORR383_FORMAT;

    // Holds the other direction's values if that workbook came earlier, and is empty otherwise;
    // value() does not create a map entry.
    const QStringList listOld = m_mapPointValues.value(iTemp).value(iDut);
    QStringList listPoints;
    QStringList listValues;
    for (int r = kFirstDataRow; r < listRows.size(); ++r) {
        const QVariantList listRow = listRows.at(r).toList();
        if (listRow.size() <= kPowerColumn)
            return M_ERROR_CORR383_FORMAT;
        bool bOk = false;
        const double dPower = cellText(listRow, kPowerColumn).toDouble(&bOk);
        // A power that is not a finite number counts as 0 and so as even; llround has no defined
        // result for infinity or NaN.
        const long long iPower = bOk && std::isfinite(dPower) ? std::llround(dPower) : 0;
        // llabs is needed because -3 % 2 is -1 in C++, and negative odd powers would otherwise
        // count as even.
        const bool bOdd = std::llabs(iPower) % 2 == 1;
        // With parity 1 the powers -3, -1 and 1 stay and -2, 0 and 2 go. The two reference rows
        // stay whatever their power is.
        const bool bKeep = r == kFirstDataRow || r == kFirstDataRow + 1 || bOdd == (m_iParity == 1);
        if (!bKeep)
            continue;
        if (listRow.size() <= iValueColumn + 1)
            return M_ERROR_CORR383_FORMAT;
        // The power points come from the forward sheet alone. Pairs are joined by position, so the
        // reverse sheet must list the same powers in the same order.
        if (bForward)
            listPoints << QString::number(iPower);
        listValues << cellText(listRow, iValueColumn) << cellText(listRow, iValueColumn + 1);
    }

    // Each power point ends with four values: forward 15 and 16, then reverse
    // 17 and 18, whichever workbook came first.
    const int iOffset = bForward ? 2 : 0;
    for (int k = 0; k < listOld.size() / 2; ++k) {
        // Say forward pairs F0 F1 were read first and this sheet gives the reverse pairs R0 R1. k
        // = 0 puts F0 at 0 and 1, k = 1 puts F1 at 4 and 5, and the order is F0 R0 F1 R1. When the
        // forward sheet comes second, the old reverse pairs go to 2 and 3, then 6 and 7. qMin
        // keeps the position inside the list if the counts differ.
        listValues.insert(qMin(4 * k + iOffset, listValues.size()), listOld.at(2 * k));
        listValues.insert(qMin(4 * k + iOffset + 1, listValues.size()), listOld.at(2 * k + 1));
    }
    if (bForward) {
        m_mapTempText[iTemp] = cellText(listRows.at(kTempTextRow).toList(), kTempTextColumn);
        // Stored per DUT and not per temperature: the forward sheet read last sets the power
        // points for every temperature of that DUT.
        m_mapPowerPoints[iDut] = listPoints;
    }
    m_mapPointValues[iTemp][iDut] = listValues;
    return 0;
}

M_INT32 CPMCorr383::BuildOutputText()
{
    if (m_mapPointValues.isEmpty() || m_mapPowerPoints.isEmpty() || m_mapTempText.isEmpty())
        return M_ERROR_CORR383;
    // mid(2) drops the two reference rows, which are not part of the power list. first() is the
    // lowest DUT index with a forward sheet, and its powers are used for all three lines below.
    const QString strPowers = m_mapPowerPoints.first().mid(2).join(QLatin1Char(' '));
    const QString strTime = CGlobal::currentTimeText(0);
    const QString strRule = QString(36, QLatin1Char('-'));
    m_strOutText = QStringLiteral("[探头温度补偿]") + spaces(47) + QLatin1Char('\n');
    m_strOutText += strRule + spaces(25) + QLatin1Char('\n');
    m_strOutText += QStringLiteral("校准时间") + spaces(9) + strTime + spaces(26) + QLatin1Char('\n');
    m_strOutText +=
        QStringLiteral("DUT个数") + spaces(10) + QLatin1Char('3') + spaces(43) + QLatin1Char('\n');
    m_strOutText += QStringLiteral("温度列表(度)") + spaces(5) + QStringLiteral("23 -2 6 15 32 41 50") +
                    spaces(25) + QLatin1Char('\n');
    for (int i = 0; i < 3; ++i)
        m_strOutText += QStringLiteral("功率列表") + spaces(9) + strPowers + spaces(3) + QLatin1Char('\n');
    m_strOutText += strRule + QLatin1Char('\n');

    // Stays an error when the loops build no block at all.
    M_INT32 iResult = M_ERROR_CORR383;
    for (int t = 0; t < kTempCount; ++t) {
        for (int u = 0; u < kDutCount; ++u) {
            // A temperature or a DUT without a forward sheet is left out, but the two are tested
            // separately. Sheets for DUT 0 at 23 and for DUT 1 at -2 therefore also call for DUT 1
            // at 23, and its missing values end the build.
            if (!m_mapTempText.contains(t) || !m_mapPowerPoints.contains(u))
                continue;
            iResult = BuildTableBlock(u, t);
            // A block without its data makes the whole file incomplete.
            if (iResult < 0)
                return iResult;
        }
    }
    return iResult;
}

// Formats the table of one DUT at one temperature. The block is put together in a local string and
// added to m_strOutText at the end, so a refused block adds nothing.
M_INT32 CPMCorr383::BuildTableBlock(M_INT32 iDut, M_INT32 iTemp)
{
    const QStringList listPoints = m_mapPowerPoints.value(iDut);
    // Five power points need 20 values; with one direction read there are 10, and the block is
    // refused.
    const QStringList listValues = m_mapPointValues.value(iTemp).value(iDut);
    // Four values per power point: both directions' workbooks must be read.
    if (listPoints.isEmpty() || listValues.isEmpty() || m_mapTempText.isEmpty() ||
        listValues.size() < 4 * listPoints.size() || m_iModelIndex < 0 ||
        m_iModelIndex >= m_listModels.size() || iTemp < 0 || iTemp >= kTempCount || iDut < 0 ||
        iDut >= kDutCount)
        return M_ERROR_CORR383_FORMAT;
    const QString strT = pad(m_mapTempText.value(iTemp), 4, true);
    // The eight texts go into a single arg() call, which fills the places in one pass. This form
    // takes strings only, hence QString::number for the indexes.
    QString strBlock =
        QStringLiteral("[温度 DUT 通道 量程系数] %1 %2 %3 100.000 %4//R315Q_2022%5%6 %7 %8")
            .arg(QString::number(iTemp), QString::number(iDut), QStringLiteral("0"), m_listTemps.at(iTemp),
                 m_listModels.at(m_iModelIndex), m_listDutNumbers.at(iDut), m_listSwitches.at(iDut),
                 CGlobal::currentTimeText(0)) +
        QLatin1Char('\n');
    strBlock += QStringLiteral("索引    功率      ADC     温度\n");
    for (int i = 0; i < listPoints.size(); ++i) {
        QString strLine;
        if (i < 2) {
            // The reference rows get the fixed indexes 1000 and 1001, a fixed power and fixed ADC
            // texts; what the sheets hold in these rows is not written.
            strLine = QStringLiteral("100%1     -80 ").arg(i);
            for (int k = 0; k < 4; ++k)
                strLine += pad(m_listFixedAdc.at(i), 9, true);
        } else {
            // Numbering starts again after the reference rows: i = 2 is written as index 0 and
            // takes the values 8 to 11. With texts of up to 4 characters the start is 4 + 4 + 4 +
            // 1 = 13 characters long, like that of the reference rows, which keeps the columns in
            // line.
            strLine = pad(QString::number(i - 2), 4, false) + spaces(4) + pad(listPoints.at(i), 4, false) +
                      QLatin1Char(' ');
            for (int k = 0; k < 4; ++k)
                strLine += pad(listValues.at(4 * i + k), 9, true);
        }
        strBlock += strLine + spaces(4) + strT + QLatin1Char('\n');
    }
    m_strOutText += strBlock;
    return 0;
}

M_INT32 CPMCorr383::WriteOutputFile(const QString& strPath)
{
    M_INT32 iResult = M_ERROR_CORR383;
    if (!m_strOutText.isEmpty()) {
        QFile oFile(localPath(strPath));
        // Append keeps what the file already holds and creates a file that does not exist. Text
        // mode is not set, so the line ends are converted by hand below.
        if (oFile.open(QIODevice::WriteOnly | QIODevice::Append)) {
            QString strText = m_strOutText;
            strText.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
            const QByteArray baText = fileCodec()->fromUnicode(strText);
            // write() may only fill a buffer, so the flush is needed to learn of a full disk
            // before success is reported.
            if (oFile.write(baText) == baText.size() && oFile.flush())
                iResult = 0;
            oFile.close();
        }
    }
    // Every write attempt ends the run.
    resetRun();
    return iResult;
}

void CPMCorr383::resetRun()
{
    // -1 lets the first file of the next run choose the model.
    m_iModelIndex = -1;
    m_mapTempText.clear();
    m_mapPowerPoints.clear();
    m_mapPointValues.clear();
    m_strOutText.clear();
}

void CPMCorr383::AdvanceSetSlot()
{
    // The dialog lives on the stack and exec() blocks until it is closed; the widgets created
    // below are its children and are freed with it.
    QDialog oDlg(this);
    oDlg.setWindowTitle(QStringLiteral("高级设置"));
    oDlg.setMinimumSize(200, 100);
    auto* pLabel = new QLabel(QStringLiteral("功率点:"), &oDlg);
    auto* pOdd = new QRadioButton(QStringLiteral("奇数"), &oDlg);
    auto* pEven = new QRadioButton(QStringLiteral("偶数"), &oDlg);
    auto* pGroup = new QButtonGroup(&oDlg);
    // The button ids are the values of m_iParity, 1 for odd and 0 for even, so the checked id can
    // be stored as it is.
    pGroup->addButton(pOdd, 1);
    pGroup->addButton(pEven, 0);
    (m_iParity == 1 ? pOdd : pEven)->setChecked(true);
    auto* pOk = new QPushButton(QStringLiteral("确定"), &oDlg);
    auto* pCancel = new QPushButton(QStringLiteral("取消"), &oDlg);
    auto* pGrid = new QGridLayout(&oDlg);
    pGrid->addWidget(pLabel, 0, 0);
    pGrid->addWidget(pOdd, 0, 1);
    pGrid->addWidget(pEven, 0, 2);
    pGrid->addWidget(pOk, 1, 0);
    pGrid->addWidget(pCancel, 1, 2);
    connect(pOk, &QPushButton::clicked, &oDlg, &QDialog::accept);
    connect(pCancel, &QPushButton::clicked, &oDlg, &QDialog::reject);
    // Cancelling or closing the dialog keeps the old parity. A new one applies to workbooks merged
    // from then on.
    if (oDlg.exec() == QDialog::Accepted)
        m_iParity = pGroup->checkedId();
}

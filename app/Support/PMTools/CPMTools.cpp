/*
 * Builds a top-level window with the converter in grid row 0 and the probe tool in row 1, then
 * appends the shared service style to its own style sheet.
 */
#include "CPMTools.h"

#include "CPMCorr383.h"
#include "CPMUnitC.h"
#include "TvPmServiceStyle.h"

#include <QGridLayout>

CPMTools::CPMTools(QWidget* parent) : QWidget(parent)
{
    m_pUnitC = new CPMUnitC(this);
    m_pCorr383 = new CPMCorr383(this);
    m_pLayout = new QGridLayout(this);
    m_pLayout->addWidget(m_pUnitC, 0, 0);
    m_pLayout->addWidget(m_pCorr383, 1, 0);
    setMinimumSize(600, 200);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window);
    setObjectName(QStringLiteral("CPMTools"));
    setAttribute(Qt::WA_StyledBackground);

    setStyleSheet(styleSheet() + serviceStyleSheet());
}

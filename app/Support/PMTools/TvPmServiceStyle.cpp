/*
 * Joins two style sheet resources into one text; between equally specific rules, MainWnd.qss wins
 * because it comes last.
 */
#include "TvPmServiceStyle.h"

#include "TvPmStyleFile.h"

QString serviceStyleSheet()
{
    return styleFileText(QStringLiteral(":/qss/qss/Service.qss")) +
           styleFileText(QStringLiteral(":/qss/qss/MainWnd.qss"));
}

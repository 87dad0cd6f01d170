#pragma once
// Asks which instrument and which of its four measurements a new power
// readout window shows. After exec() returned 1 the caller reads m_iHost and
// m_iMeas.

#include "CTvPmDialog.h"
#include "TvPmDrvTypes.h"
#include "TvPmTypes.h"

#include <QList>

class CTvPmCore;
class CTvPmMeasRdo;
class QComboBox;
class QGridLayout;
class QLabel;

class CMeasCheck : public CTvPmDialog
{
    Q_OBJECT

public:
    explicit CMeasCheck(CTvPmCore* pCore, QWidget* parent = nullptr);

    CTvPmCore* m_pCore;
    M_INT32 m_iMeas;
    M_INT32 m_iHost;
    QList<int> m_listHost;
    QList<EPmHostType> m_listHostType;
    QGridLayout* m_pGridLayout;
    QLabel* m_pQLblDev;
    QComboBox* m_pQCmbDev;
    CTvPmMeasRdo* m_pMeasRdo;

public slots:
    void slot_selectMeas();
    void slot_selectHost();

protected:
    // Measurements 2-4 are usable except on single-measurement instruments.
    void enableMeasOfType(EPmHostType eType);
};

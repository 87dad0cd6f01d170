#include "CTvPmDBLSpin.h"

#include "TvPmValueFunc.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QString>

#include <algorithm>
#include <cmath>

namespace {
const char* const kStyle =
    "QFrame{border:1px solid #0087EF;border-radius:3px;}"
    "QSpinBox,QDoubleSpinBox{border-top:none;border-bottom:none;border-left:none;"
    "border-right:1px solid #0087EF;border-top-left-radius:3px;border-bottom-left-radius:3px;"
    "border-top-right-radius:0px;border-bottom-right-radius:0px;padding:2px;"
    "background:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #002F5F,stop:1 rgb(0,56,114));}"
    "QComboBox{border:0px;border-top-left-radius:0px;border-bottom-left-radius:0px;"
    "border-top-right-radius:3px;border-bottom-right-radius:3px;padding:2px;"
    "background:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #002F5F,stop:1 rgb(0,56,114));}"
    "QFrame:disabled{border-color:#003A66;}"
    "QSpinBox:disabled,QDoubleSpinBox:disabled,QComboBox:disabled,QLineEdit:disabled{"
    "border-color:#003A66;color:#868F99;background-color:#00294C;}"
    "QSpinBox:enabled,QDoubleSpinBox:enabled,QComboBox:enabled,QLineEdit:enabled{color:rgb(255,255,255);}"
    "QSpinBox:focus,QDoubleSpinBox:focus,QComboBox:focus{border-color:#0087EF;}"
    "QSpinBox:hover,QDoubleSpinBox:hover,QComboBox:hover{border-color:#81C3FF;}"
    "QSpinBox::up-button,QSpinBox::down-button,QDoubleSpinBox::up-button,"
    "QDoubleSpinBox::down-button{width:0px;}"
    "QComboBox::down-arrow{width:0px;height:0px;}"
    "QComboBox::drop-down{width:0px;}"
    "QComboBox QAbstractItemView{outline:0px solid #0087EF;border:1px solid #0087EF;color:white;"
    "background-color:rgb(0,35,65);selection-background-color:rgb(0,82,153);}"
    "QComboBox QAbstractItemView::item:hover,QComboBox QAbstractItemView::item:selected{"
    "color:#FFFFFF;background-color:rgb(0,82,153);}";
} // namespace

CTvPmDBLSpin::CTvPmDBLSpin(QWidget* parent)
    : QFrame(parent), m_pLayout(new QHBoxLayout(this)), m_pQDSpin(new QDoubleSpinBox(this)),
      m_pQCmbUnit(new QComboBox(this)), m_iUnitOffset(0)
{
    // Signal arguments use these names: queued connections and spies need them.
    qRegisterMetaType<M_REAL64>("M_REAL64");
    qRegisterMetaType<M_INT32>("M_INT32");
    m_pQDSpin->setRange(-999.999, 999.999);
    m_pQDSpin->setDecimals(3);
    m_pQDSpin->setKeyboardTracking(false);
    m_pQDSpin->setFocusPolicy(Qt::StrongFocus);
    m_pQDSpin->installEventFilter(this);
    m_pQCmbUnit->setFocusPolicy(Qt::StrongFocus);
    m_pQCmbUnit->installEventFilter(this);

    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLayout->setSpacing(0);
    m_pLayout->addWidget(m_pQDSpin, 2);
    m_pLayout->addWidget(m_pQCmbUnit, 1);

    connectInner();
    setStyleSheet(kStyle);
}

void CTvPmDBLSpin::connectInner()
{
    connect(m_pQDSpin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &CTvPmDBLSpin::slot_setValue);
    connect(m_pQCmbUnit, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CTvPmDBLSpin::slot_setValue);
}

void CTvPmDBLSpin::disconnectInner()
{
    disconnect(m_pQDSpin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
               &CTvPmDBLSpin::slot_setValue);
    disconnect(m_pQCmbUnit, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
               &CTvPmDBLSpin::slot_setValue);
}

M_REAL64 CTvPmDBLSpin::value() const
{
    // As setValue: with at most one caption the spin box holds the value itself. An
    // empty list (position -1) would otherwise read as kilo and scale it by 1000.
    if (m_pQCmbUnit->count() < 2)
        return m_pQDSpin->value();
    // The unit scaling leaves noise in the last bits (100 "us" reads
    // 9.999999999999999e-05). Twelve significant digits, where the field
    // shows at most seven, give the value as shown: one left unchanged equals
    // the value it was set to, and one sent reads as the user typed it.
    const M_REAL64 dValue = GetRealValue(m_pQDSpin->value(), m_pQCmbUnit->currentIndex() - m_iUnitOffset);
    if (!std::isfinite(dValue))
        return dValue;
    return QString::number(dValue, 'g', 12).toDouble();
}

void CTvPmDBLSpin::setValue(M_REAL64 dVal)
{
    disconnectInner();
    const int iCount = m_pQCmbUnit->count();
    if (iCount < 2) {
        // A spin box cannot hold a NaN or an infinity sensibly: show 0 instead.
        m_pQDSpin->setValue(std::isfinite(dVal) ? dVal : 0.0);
    } else {
        double dMantissa = 0.0;
        int k = 0;
        if (GetFixValAndUnit(dVal, dMantissa, k) != 0) {
            dMantissa = 0.0;
            k = 0;
        }
        const int p = k + m_iUnitOffset;
        const int q = std::max(0, std::min(iCount - 1, p));
        m_pQDSpin->setValue(dMantissa / std::pow(10.0, 3.0 * (p - q)));
        m_pQCmbUnit->setCurrentIndex(q);
    }
    emit signal_valueChanged(dVal);
    connectInner();
}

void CTvPmDBLSpin::addUnit(const QString& strUnit)
{
    m_pQCmbUnit->addItem(strUnit);
}

void CTvPmDBLSpin::addUnits(const QStringList& lstUnits)
{
    m_pQCmbUnit->addItems(lstUnits);
}

void CTvPmDBLSpin::clearUnits()
{
    m_pQCmbUnit->clear();
}

void CTvPmDBLSpin::setRange(M_REAL64 dMin, M_REAL64 dMax)
{
    if (dMax > 999.999 && dMax < 1000.001) {
        // The panels pass 1000 to ask for a mantissa with engineering units.
        m_pQDSpin->setRange(dMin < 0 ? -999.999 : 0.0, 999.999);
        m_pQCmbUnit->setEnabled(true);
    } else {
        m_pQDSpin->setRange(dMin, dMax);
        m_pQCmbUnit->setEnabled(m_pQCmbUnit->count() >= 2);
    }
}

void CTvPmDBLSpin::setReadOnly(bool bReadOnly)
{
    m_pQDSpin->setReadOnly(bReadOnly);
    m_pQDSpin->setEnabled(!bReadOnly);
    m_pQCmbUnit->setEnabled(!bReadOnly);
}

void CTvPmDBLSpin::slot_setValue()
{
    emit signal_valueChanged(value());
}

bool CTvPmDBLSpin::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel &&
        (watched->inherits("QAbstractSpinBox") || watched->inherits("QComboBox"))) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && !w->hasFocus())
            return true;
    }
    return QFrame::eventFilter(watched, event);
}

#pragma once
// Tab bar for tabs on the left or right edge: each label is painted turned a
// quarter, the direction set by the rotation type.

#include <QTabBar>

class CCustomTabBar : public QTabBar
{
    Q_OBJECT
public:
    enum RotateType
    {
        None = 0,
        Single90 = 1,
        Single270 = 2,
        Whole90 = 3,
        Whole270 = 4
    };
    Q_ENUM(RotateType)

    explicit CCustomTabBar(QWidget* parent = nullptr);

    void setRotateType(bool bSingle, bool bRotate90);
    RotateType rotateType() const { return m_eRotateType; }
    // Angle in degrees by which the labels are turned.
    int labelRotation() const;
    void setVertical(bool bVertical)
    {
        m_bVertical = bVertical;
        update();
    }

    QSize tabSizeHint(int index) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_bVertical;
    RotateType m_eRotateType;
};

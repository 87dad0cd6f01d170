#pragma once
// Plain item delegate that views subclass for their own cell behaviour.

#include <QItemDelegate>

class CCustomDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    explicit CCustomDelegate(QObject* parent = nullptr) : QItemDelegate(parent) {}
};

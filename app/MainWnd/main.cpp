// Vantrel: display program for RF power meters and USB power sensors.

#include "TvPmAppMain.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    initApplication();
    return runApplication();
}

// One fixture of the ThreadSanitizer canary in a process of its own, named by
// the first argument (see CTsanCanaryFixture.h).

#include "CTsanCanaryFixture.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    return args.size() == 2 ? TsanCanary::run(args.at(1)) : 2;
}

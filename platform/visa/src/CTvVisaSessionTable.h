#pragma once
// Process-wide registry of VISA objects. Ids are handed out once and never
// reused, so a stale id can never reach another caller's session.
#include "CTvVisaSession.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

class CTvVisaSessionTable
{
public:
    static CTvVisaSessionTable& instance();

    // Registers the object and gives it its id; 0 when the id space is used up
    // or the owning resource manager was closed meanwhile.
    ViSession add(const std::shared_ptr<CTvVisaSession>& session);
    std::shared_ptr<CTvVisaSession> find(ViObject id) const;
    // Removes the object and, for a resource manager, every object it opened.
    std::vector<std::shared_ptr<CTvVisaSession>> remove(ViObject id);

private:
    mutable std::mutex m_oMutex;
    std::map<ViObject, std::shared_ptr<CTvVisaSession>> m_mapSession;
    ViObject m_uiNextId = 1;
};

/*
 * Keeps the open VISA objects in one map from id to shared session, guarded by a single mutex.
 * Sessions enter through add, are looked up by find and leave through remove, which hands them
 * back for the caller to finish with.
 */
#include "CTvVisaSessionTable.h"

CTvVisaSessionTable& CTvVisaSessionTable::instance()
{
    // Never destroyed: callers may still close sessions from atexit handlers.
    static CTvVisaSessionTable* s_pTable = new CTvVisaSessionTable;
    return *s_pTable;
}

ViSession CTvVisaSessionTable::add(const std::shared_ptr<CTvVisaSession>& session)
{
    std::lock_guard<std::mutex> lock(m_oMutex);
    if (m_uiNextId == 0)
        return 0;
    const ViSession id = m_uiNextId;
    // Checked under the same lock as the insert, so a session cannot slip in after its resource
    // manager was removed. A refusal uses up no id.
    if (session->m_eKind != ETvVisaObjKind::Rm && m_mapSession.find(session->m_uiRm) == m_mapSession.end())
        return 0;
    ++m_uiNextId; // wraps to 0 after the last id: no id is ever handed out twice
    session->m_uiId = id;
    m_mapSession[id] = session;
    return id;
}

std::shared_ptr<CTvVisaSession> CTvVisaSessionTable::find(ViObject id) const
{
    std::lock_guard<std::mutex> lock(m_oMutex);
    const auto it = m_mapSession.find(id);
    return it == m_mapSession.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<CTvVisaSession>> CTvVisaSessionTable::remove(ViObject id)
{
    // Holds the last table references, so no session is destroyed while the mutex is held.
    std::vector<std::shared_ptr<CTvVisaSession>> out;
    std::lock_guard<std::mutex> lock(m_oMutex);
    const auto it = m_mapSession.find(id);
    if (it == m_mapSession.end())
        return out;
    out.push_back(it->second);
    const bool isRm = it->second->m_eKind == ETvVisaObjKind::Rm;
    m_mapSession.erase(it);
    if (isRm) {
        for (auto s = m_mapSession.begin(); s != m_mapSession.end();) {
            if (s->second->m_uiRm == id) {
                out.push_back(s->second);
                s = m_mapSession.erase(s);
            } else {
                ++s;
            }
        }
    }
    return out;
}

#pragma once

#include "text/casemapping.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <deque>

// What a nick being typed can be completed to: the members whose name, rank sign left out,
// begins with what was typed, ignoring case as the server does; those who spoke most recently
// first, then the rest in list order. Remembers the most recent speakers of the room, a bounded
// few.
class NickCompletion
{
public:
    static constexpr size_t RememberedSpeakers = 64;

    void noteSpeaker(const QString &nick);
    // The server's case mapping (rfc1459 until told otherwise).
    void setCaseMapping(CaseMapping mapping);
    QStringList candidates(QStringView typed, const QStringList &memberEntries) const;

private:
    struct Speaker
    {
        QString folded; // the nick folded by the case mapping, for comparing
        QString nick;
    };
    std::deque<Speaker> m_recent; // most recent first
    CaseMapping m_caseMapping = CaseMapping::Rfc1459;
};

#pragma once

#include "ircmessage.h"
#include "membershipbranches.h"
#include "messagebranches.h"
#include "numericbranches.h"
#include "presencebranches.h"

#include <QHash>
#include <QString>

#include <functional>
#include <vector>

class BranchContext;

// Turns each received line into its effect: parses it, matches its command word without regard
// to case against one table in a fixed order, and runs the first matching branch. Commands the
// table does not name are shown as they are, in the room view.
class Interpreter
{
public:
    explicit Interpreter(BranchContext &context);

    void interpret(QString line);
    // Shows the parameters from the second on in colour 10.
    void defaultDisplay(const IrcMessage &line);

private:
    using Branch = std::function<void(const IrcMessage &)>;
    struct Row
    {
        QString command;
        Branch branch;
    };

    void addRow(QStringView command, Branch branch);
    // Tells the branches which room the line is about, so that its lines and changes go there.
    void routeToRoom(const IrcMessage &line);

    BranchContext &m_context;
    MessageBranches m_messages;
    MembershipBranches m_membership;
    NumericBranches m_numerics;
    PresenceBranches m_presence;
    std::vector<Row> m_rows;
    QHash<QString, int> m_rowOfCommand;
};

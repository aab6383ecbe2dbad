#pragma once

#include <QString>

// Where a printout to a file may go for the name the user gave. The name itself is written by
// replacing its entry in its folder; a link there is followed only where the kernel's own rule
// for links would let this user follow it (in a folder that is sticky and open to all, only a
// link of the user's own or of the folder's owner), and only to a file that is there. Anything
// else is refused, with the reason in Italian, so that no one else's link can make a printout
// replace or create a file of the user's.
struct PrintFileTarget {
    // The file to replace; empty when refused.
    QString path;
    // Why it was refused, for the user.
    QString refusal;
};

PrintFileTarget CheckPrintFile(const QString& name);

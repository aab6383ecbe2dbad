#include "platform/PrintFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

PrintFileTarget Refused(const QString& name, const char* why)
{
    return {{}, QStringLiteral("%1 %2\rScegliere un altro nome.").arg(name, QString::fromUtf8(why))};
}

} // namespace

PrintFileTarget CheckPrintFile(const QString& name)
{
    const QByteArray encoded = QFile::encodeName(name);
    struct stat st {};
    if (::lstat(encoded.constData(), &st) != 0)
        // Nothing there (or nothing that can be looked at): the printout makes the name, or says
        // that it cannot.
        return {name, {}};
    if (S_ISREG(st.st_mode))
        return {name, {}};
    if (S_ISDIR(st.st_mode))
        return Refused(name, "è una cartella.");
    if (!S_ISLNK(st.st_mode))
        return Refused(name, "non è un file.");

    // The kernel's rule for links in folders open to all (fs.protected_symlinks), kept here
    // whether or not the machine turns it on.
    const QByteArray folder = QFile::encodeName(QFileInfo(name).absolutePath());
    struct stat dir {};
    if (::stat(folder.constData(), &dir) != 0)
        return Refused(name, "è in una cartella che non si può leggere.");
    const bool openToAll = (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
    if (openToAll && st.st_uid != ::geteuid() && st.st_uid != dir.st_uid)
        return Refused(name, "è un collegamento di un altro utente: la stampa non lo segue.");

    std::unique_ptr<char, decltype(&std::free)> real(::realpath(encoded.constData(), nullptr), &std::free);
    struct stat target {};
    if (!real || ::stat(real.get(), &target) != 0)
        return Refused(name, "è un collegamento a un file che non esiste.");
    if (!S_ISREG(target.st_mode))
        return Refused(name, "è un collegamento a qualcosa che non è un file.");
    return {QFile::decodeName(real.get()), {}};
}

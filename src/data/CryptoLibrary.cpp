#include "CryptoLibrary.h"

#include "DbError.h"

#include <gcrypt.h>

namespace CryptoLibrary {

void init()
{
    static const bool ready = [] {
        if (!gcry_check_version(GCRYPT_VERSION))
            return false;
        // Another library of the process may have set libgcrypt up already.
        if (!gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P)) {
            // Locked memory needs rights a ward PC's account does not have; the keys the
            // program holds are wiped when they go instead.
            gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
            gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
        }
        return true;
    }();
    if (!ready)
        throw DbError(QStringLiteral("The cryptography library libgcrypt is too old (needs %1)")
                          .arg(QLatin1String(GCRYPT_VERSION)));
}

void wipe(void* data, std::size_t size)
{
    volatile unsigned char* p = static_cast<volatile unsigned char*>(data);
    while (size--)
        *p++ = 0;
}

} // namespace CryptoLibrary

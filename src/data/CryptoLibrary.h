#pragma once

#include <cstddef>

// libgcrypt, set up once for the whole program (the stored password and the drafts use it).
namespace CryptoLibrary {

// Sets the library up on first use; throws DbError when it is too old for the program.
void init();

// Zeroes memory in a way the compiler does not drop.
void wipe(void* data, std::size_t size);

} // namespace CryptoLibrary

#pragma once

#include "app/journal_keeper.h"
#include "store/settings/options.h"
#include "store/vault/vault.h"
#include "ui/window_context.h"

#include <QString>

#include <memory>

class ProgramLock;

// The running program: the user's data, the options and the ten windows, created once in their
// fixed order, each running its creation handler before the next exists, and destroyed together.
class Program {
public:
    // Creates every window for the working folder `folder`. `sealingParams`:
    // the key derivation's cost for encrypted saves of the data file.
    Program(platform::Platform& services, const QString& folder,
            const encrypted_file::KdfParams& sealingParams = encrypted_file::kDefaultParams);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    WindowContext& windows() { return windows_; }
    Vault& vault() { return vault_; }
    ProgramLock& lock() { return *lock_; }
    JournalKeeper& journal() { return *journal_; }

private:
    // Before the windows, which refer to it, and gone after them.
    Vault vault_;
    Options options_;
    WindowContext windows_;
    std::unique_ptr<ProgramLock> lock_;
    // Gone before the vault, whose last change it may still write.
    std::unique_ptr<JournalKeeper> journal_;
};

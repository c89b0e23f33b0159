#pragma once

// Private helpers over the Firebird client's object-oriented API: the master interface, a
// status object per call site, the conversion of a failed status into FirebirdError, and
// small owning pointers for the client's interfaces.

#include <firebird/Interface.h>

#include <string>
#include <string_view>

#include "db/firebird.h"

namespace quiral::db::fb {

Firebird::IMaster* master();
Firebird::IUtil* util();

// A status object for one or more client calls; `check()` throws FirebirdError when the last
// call failed. `secret` (a password) is masked out of the message if the text ever holds it.
class Status {
public:
    Status();
    ~Status();
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;

    Firebird::CheckStatusWrapper* operator&() { return &wrapper_; }
    Firebird::CheckStatusWrapper* get() { return &wrapper_; }
    bool failed() const;
    void check(std::string_view secret = {});
    [[noreturn]] void raise(std::string_view secret = {});
    void clear() { wrapper_.init(); }

private:
    Firebird::IStatus* raw_;
    Firebird::CheckStatusWrapper wrapper_;
};

// The text of an error message as UTF-8: valid UTF-8 passes, anything else is taken as
// Windows-1252 (the character set of the client's messages about our data).
std::string messageToUtf8(std::string_view text);

// Owns an XPB builder (DPB or TPB) and frees it on every path.
class XpbBuilder {
public:
    explicit XpbBuilder(unsigned kind);
    ~XpbBuilder();
    XpbBuilder(const XpbBuilder&) = delete;
    XpbBuilder& operator=(const XpbBuilder&) = delete;

    void tag(unsigned char tag);
    void string(unsigned char tag, const std::string& value);
    void integer(unsigned char tag, int value);
    unsigned length();
    const unsigned char* buffer();

private:
    Status status_;
    Firebird::IXpbBuilder* builder_ = nullptr;
};

// The parameters every attach and create begins with: the login and the connection's
// character set, and the flag that says the file name (and every other text of the block) is
// UTF-8. Without that flag the client reads the name in the connection's character set and
// refuses a path with accents ("Cannot transliterate character between character sets").
void addAttachmentParameters(XpbBuilder& dpb, const Credentials& credentials);

} // namespace quiral::db::fb

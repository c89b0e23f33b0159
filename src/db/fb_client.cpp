#include "db/fb_client.h"

#include <ibase.h>

#include <clocale>
#include <cstring>

#ifndef _WIN32
#include <langinfo.h>
#endif

#include "core/win1252.h"

namespace quiral::db::fb {

namespace {

#ifndef _WIN32
// The client and the embedded engine turn a UTF-8 file name into the system's character set
// with iconv, under the process's LC_CTYPE, once, at their first use. The program holds every
// path in UTF-8; in the "C" locale (a program that never called setlocale, a service without
// LANG) that conversion refuses any accent. So the character type is made a UTF-8 one before
// the client starts: the environment's when it is UTF-8, else C.UTF-8. Numbers and dates do
// not depend on LC_CTYPE.
void useUtf8FileNames() {
    const auto utf8 = [] {
        const char* codeset = nl_langinfo(CODESET);
        return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
    };
    if (utf8()) return;
    if (std::setlocale(LC_CTYPE, "") && utf8()) return;
    std::setlocale(LC_CTYPE, "C.UTF-8");
}
#else
void useUtf8FileNames() {}
#endif

} // namespace

Firebird::IMaster* master() {
    static Firebird::IMaster* instance = [] {
        useUtf8FileNames();
        return Firebird::fb_get_master_interface();
    }();
    return instance;
}

Firebird::IUtil* util() { return master()->getUtilInterface(); }

Status::Status() : raw_(master()->getStatus()), wrapper_(raw_) {}

Status::~Status() { raw_->dispose(); }

bool Status::failed() const { return wrapper_.hasData(); }

void Status::check(std::string_view secret) {
    if (failed()) raise(secret);
}

std::string messageToUtf8(std::string_view text) {
    return isValidUtf8(text) ? std::string(text) : win1252ToUtf8(text);
}

void Status::raise(std::string_view secret) {
    char buffer[2048];
    unsigned length = util()->formatStatus(buffer, sizeof buffer, &wrapper_);
    std::string text = messageToUtf8(std::string_view(buffer, length < sizeof buffer ? length : 0));
    if (text.empty()) text = "Erro desconhecido do cliente Firebird";
    if (!secret.empty()) {
        for (auto at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3))
            text.replace(at, secret.size(), "***");
    }
    const intptr_t* errors = wrapper_.getErrors();
    std::intptr_t code = (errors && errors[0] == isc_arg_gds) ? errors[1] : 0;
    wrapper_.init();
    throw FirebirdError(text, code);
}

XpbBuilder::XpbBuilder(unsigned kind) {
    builder_ = util()->getXpbBuilder(&status_, kind, nullptr, 0);
    status_.check();
}

XpbBuilder::~XpbBuilder() {
    if (builder_) builder_->dispose();
}

void XpbBuilder::tag(unsigned char tag) {
    builder_->insertTag(&status_, tag);
    status_.check();
}

void XpbBuilder::string(unsigned char tag, const std::string& value) {
    builder_->insertString(&status_, tag, value.c_str());
    status_.check();
}

void XpbBuilder::integer(unsigned char tag, int value) {
    builder_->insertInt(&status_, tag, value);
    status_.check();
}

unsigned XpbBuilder::length() {
    unsigned value = builder_->getBufferLength(&status_);
    status_.check();
    return value;
}

const unsigned char* XpbBuilder::buffer() {
    const unsigned char* value = builder_->getBuffer(&status_);
    status_.check();
    return value;
}

void addAttachmentParameters(XpbBuilder& dpb, const Credentials& credentials) {
    dpb.tag(isc_dpb_utf8_filename);
    dpb.string(isc_dpb_user_name, credentials.user.empty() ? "SYSDBA" : credentials.user);
    if (!credentials.password.empty()) dpb.string(isc_dpb_password, credentials.password);
    if (!credentials.charset.empty()) dpb.string(isc_dpb_lc_ctype, credentials.charset);
}

} // namespace quiral::db::fb

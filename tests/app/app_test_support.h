#pragma once

// Shared set-up of the application's tests: an installation in a temporary folder and an ERP
// database (embedded Firebird, built from erp.sql) with a company, terminals and flags.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <type_traits>
#include <string>
#include <vector>

#include "db/erp_session.h"
#include "core/paths.h"
#include "firebird_test_database.h"
#include "temp_dir.h"

namespace quiral::app::apptest {

// A control of a window (given as a reference, a pointer or a smart pointer) by its object
// name, as the window's form names it; a missing control fails the test.
template <class Control, class Window>
Control* madeControl(const Window& window, const char* name);

template <class Control, class Window>
Control* control(const Window& window, const char* name) {
    auto* found = madeControl<Control>(window, name);
    if (!found) ADD_FAILURE() << "no control named " << name;
    return found;
}

// A control the window makes on first use (the status pop-up): nullptr while there is none.
template <class Control, class Window>
Control* madeControl(const Window& window, const char* name) {
    const QObject* owner = nullptr;
    if constexpr (std::is_pointer_v<Window>) owner = window;
    else if constexpr (requires { window.get(); }) owner = window.get();
    else owner = &window;
    return owner->template findChild<Control*>(QString::fromLatin1(name));
}

struct TestInstallation {
    test::TempDir folder;
    InstallationPaths paths{folder.path() / "config" / "nivo" / "Conf.ini",
                            folder.path() / "config" / "nivo" / "instalacao.ini",
                            folder.path() / "data" / "nivo" / "multiemp.db",
                            folder.path() / "data" / "nivo" / "NFCe.csv",
                            folder.path() / "data" / "nivo" / "dados" / "",
                            folder.path() / "data" / "nivofrente" / "Database" / ""};

    void writeSettings(const std::string& text) const { write(paths.settingsFile, text); }
    static void write(const std::filesystem::path& file, const std::string& text) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
};

// No ISC_USER / ISC_PASSWORD from the machine running the tests.
inline std::optional<std::string> noEnvironment(std::string_view) { return std::nullopt; }

inline test::FirebirdTestDatabase makeErp() {
    auto erp = test::FirebirdTestDatabase::embedded("erp.sql");
    erp.exec(
        "insert into empresa (nome, cpf_cgc, estado) values ('MERCADO EXEMPLO LTDA', '12345678000195', 'MG');"
        "insert into terminal (nreg, terminal, endereco, desativar) values (3, 'CAIXA03', '/pdv/caixa03.fdb', 'NAO');"
        "insert into terminal (nreg, terminal, endereco, desativar) values (1, 'CAIXA01', '/pdv/caixa01.fdb', NULL);"
        "insert into terminal (nreg, terminal, endereco, desativar) values (2, 'CAIXA02', '/pdv/caixa02.fdb', 'SIM');"
        "insert into terminal (nreg, terminal, endereco, desativar) values (4, 'CAIXA04', '/pdv/caixa04.fdb', 'nao');"
        "insert into conftela (sigla, status) values ('IMPXML_CAD_BARRA', 'SIM');"
        "insert into conftela (sigla, status) values ('IMPXML_CAD_P', 'sim')");
    return erp;
}

struct SeenBox {
    QString title, text;
    QMessageBox::Icon icon;
};

// Accepts every modal box that shows up and remembers it.
class BoxWatcher {
public:
    BoxWatcher() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                seen.push_back({box->windowTitle(), box->text(), box->icon()});
                box->accept();
            }
        });
        timer_.start(20);
    }
    std::vector<SeenBox> seen;

private:
    QTimer timer_;
};

} // namespace quiral::app::apptest

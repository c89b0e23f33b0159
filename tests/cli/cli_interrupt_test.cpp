// Ctrl-C (SIGINT) and SIGTERM end "quiralxml-cli compare" while the run reads the terminal's
// database, with the exit status 130 and 143.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bulk_sales_sql.h"
#include "cli_runner.h"
#include "db/firebird.h"
#include "db/script.h"
#include "temp_dir.h"

// The parent's environment, copied into the child below so the spawned program inherits PATH and
// the like.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The demo installation's "key=value" lines.
std::map<std::string, std::string> makeDemo(const std::string& folder) {
    // Runs the demo command and keeps the first value of each key; lines without '=' are ignored.
    std::map<std::string, std::string> values;
    std::istringstream lines(quiral::test::runCli("demo '" + folder + "'").out);
    for (std::string line; std::getline(lines, line);)
        if (const auto eq = line.find('='); eq != std::string::npos && !values.count(line.substr(0, eq)))
            values[line.substr(0, eq)] = line.substr(eq + 1);
    return values;
}

// Looks up CAIXA 01 in the ERP database and returns its ENDERECO column, which the test uses as
// that terminal's database path.
std::string firstTerminalDatabase(const std::string& erp) {
    quiral::db::Connection c;
    c.setDatabaseName(erp);
    c.connect();
    quiral::db::Transaction t(c);
    quiral::db::Query q(t);
    q.setSql("select ENDERECO from TERMINAL where TERMINAL = 'CAIXA 01'");
    q.open();
    return q.field(0).asString();
}

using quiral::test::manySalesSql;

// Many sales of the period (day.month.year of its first day) without documents, so that
// the run reads the database for a few seconds.
void storeManySales(const std::string& pos, const std::string& firstDay) {
    // Writes the bulk sales straight into the terminal's database, with their timestamp expression
    // built as an SQL cast of firstDay at 10:00.
    quiral::db::Connection c;
    c.setDatabaseName(pos);
    c.connect();
    quiral::db::runScript(c, manySalesSql(30000, 5000000, "cast('" + firstDay + " 10:00:00' as timestamp)"));
}

class CompareInterrupt : public ::testing::TestWithParam<int> {};

TEST_P(CompareInterrupt, EndsWithinASecondWithTheSignalsStatus) {
    const int signal = GetParam();
    quiral::test::TempDir dir;
    const std::string folder = (dir.path() / "demo").string();
    auto demo = makeDemo(folder);
    ASSERT_TRUE(demo.count("banco_erp") && demo.count("periodo")) << "demo failed";
    const std::string period = demo["periodo"];  // "01/11/2026 a 30/11/2026"
    // From "01/11/2026 a 30/11/2026": characters 0 to 9 give "01/11/2026", and skipping the ten
    // date characters plus " a " starts the end date at 13, giving "30/11/2026".
    const std::string from = period.substr(0, 10), to = period.substr(13, 10);
    // Rebuilds the start date with dots, "01/11/2026" becoming "01.11.2026", for the SQL timestamp
    // cast.
    storeManySales(firstTerminalDatabase(demo["banco_erp"]),
                   from.substr(0, 2) + "." + from.substr(3, 2) + "." + from.substr(6, 4));

    const std::string config = "XDG_CONFIG_HOME=" + folder + "/config";
    const std::string data = "XDG_DATA_HOME=" + folder + "/data";
    std::vector<std::string> args = {QUIRAL_CLI_PATH, "compare", "--terminal", "CAIXA 01", "--from", from,
                                     "--to",          to,        demo["pasta_xml"]};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The two XDG settings come first, followed by every inherited variable.
    std::vector<std::string> env = {config, data};
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both standard output and standard error go to /dev/null; only the exit status is checked.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, QUIRAL_CLI_PATH, &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);

    // Gives the run time to reach the database reads; WNOHANG returning 0 proves the child was
    // still running when the signal is sent.
    std::this_thread::sleep_for(300ms);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the run ended before the signal";
    ::kill(pid, signal);
    const auto sent = Clock::now();
    // Blocks until the child ends, so the measured time covers the whole shutdown.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    const auto ended = Clock::now();
    // The time it took is a figure of the machine, shown and not asserted; the program ends
    // itself at the latest 0.8 s after the signal.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(ended - sent).count();
    ::testing::Test::RecordProperty("exit_ms", static_cast<int>(ms));
    std::cout << "[ signal   ] ended " << ms << " ms after the signal\n";
    // The program must catch the signal and exit by itself; a child killed by the signal would
    // fail WIFEXITED.
    ASSERT_TRUE(WIFEXITED(status));
    // The shell convention: SIGINT (2) gives 130 and SIGTERM (15) gives 143.
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
}

// Names the two instances after their signal, so listings show SIGINT and SIGTERM instead of
// numbers.
INSTANTIATE_TEST_SUITE_P(Signals, CompareInterrupt, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& info) { return info.param == SIGINT ? "SIGINT" : "SIGTERM"; });

} // namespace

/*
 * Reads from a Firebird database what each column of the named tables holds: whether it is text or
 * an exact number, its text capacity and whether that capacity counts bytes, and whether it takes
 * null. Lookups by table and column ignore case, and an unknown table or column gives null.
 */
#include "db/column_metadata.h"

#include <gtest/gtest.h>

#include "firebird_test_database.h"

namespace quiral::db {
namespace {

TEST(ColumnMetadata, ReadsWhatEachColumnHoldsFromTheDatabase) {
    const auto database = test::FirebirdTestDatabase::embedded();
    database.exec("create domain D_TEXT as varchar(12) not null;"
                  "create table T (A varchar(40), B char(3) character set octets, C numeric(15,4), D double precision, "
                  "E integer not null, F D_TEXT, G varchar(10) character set utf8, H bigint, I date)");
    const auto connection = database.connect();
    Transaction t(*connection);
    const ColumnMetadata columns = ColumnMetadata::read(t, {"t"});

    struct Expected {
        const char* name;
        bool text, exact;
        int capacity;
        bool inBytes, nullable;
    };
    // B uses the octets character set, so its 3 counts bytes. F takes its size of 12 and its not
    // null from the domain D_TEXT.
    for (const Expected& e : {Expected{"A", true, false, 40, false, true}, Expected{"B", true, false, 3, true, true},
                              Expected{"C", false, true, 8, false, true}, Expected{"D", false, false, 8, false, true},
                              Expected{"E", false, true, 4, false, false}, Expected{"F", true, false, 12, false, false},
                              Expected{"G", true, false, 10, false, true}, Expected{"H", false, true, 8, false, true},
                              Expected{"I", false, false, 4, false, true}}) {
        SCOPED_TRACE(e.name);
        const ColumnInfo* c = columns.find("t", e.name);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->text, e.text);
        EXPECT_EQ(c->exact, e.exact);
        if (e.text) {  // a size means something for text only
            EXPECT_EQ(c->capacity, e.capacity);
            EXPECT_EQ(c->capacityInBytes, e.inBytes);
        }
        EXPECT_EQ(c->nullable, e.nullable);
    }
    EXPECT_EQ(columns.find("t", "missing"), nullptr);
    EXPECT_EQ(columns.find("other", "A"), nullptr);
}

} // namespace
} // namespace quiral::db

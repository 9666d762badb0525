// The item tree against pugixml: the same elements built in both must give
// the same text, byte for byte, since saved file lists are read by both.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <string>
#include <vector>

#include "common/itemtree/itemtree.h"

namespace {

class StringWriter : public pugi::xml_writer
{
public:
    void write(const void *data, std::size_t size) override { text.append(static_cast<const char *>(data), size); }
    std::string text;
};

std::string pugiText(const pugi::xml_document &doc)
{
    StringWriter writer;
    doc.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return writer.text;
}

std::string treeText(const ItemTree &tree)
{
    std::string text;
    tree.write(text);
    return text;
}

// Every byte a value can hold, then text in three scripts.
std::string awkwardValue()
{
    std::string value;
    for (int c = 1; c < 128; ++c)
        value += char(c);
    return value + "Ελλάδα 日本 ü";
}

} // namespace

TEST(ItemTree, WritesWhatPugixmlWritesForTheSameElements)
{
    pugi::xml_document doc;
    ItemTree tree;
    pugi::xml_node top = doc.append_child("compilation");
    top.append_attribute("name").set_value("Disc & <more>");
    const ItemText topName{"name", "Disc & <more>"};
    ItemNode mine = tree.document().append_child("compilation", &topName, 1);

    // Nested folders, an empty folder, files with every attribute, a name
    // the tree has no fixed number for, attributes added one by one.
    const std::string awkward = awkwardValue();
    pugi::xml_node folder = top.append_child("dir");
    ItemNode myFolder = mine.append_child("dir");
    for (const char *name : {"name", "date", "size"}) {
        folder.append_attribute(name).set_value(awkward.c_str());
        myFolder.append_attribute(name).set_value(awkward.c_str());
    }
    pugi::xml_node empty = folder.append_child("dir");
    empty.append_attribute("name").set_value("");
    ItemNode myEmpty = myFolder.append_child("dir");
    myEmpty.append_attribute("name").set_value("");
    for (int i = 0; i < 3; ++i) {
        const std::string name = "file" + std::to_string(i) + "\"q\"";
        pugi::xml_node file = folder.append_child("file");
        file.append_attribute("name").set_value(name.c_str());
        file.append_attribute("source").set_value("/home/a b/c&d");
        file.append_attribute("custom-note").set_value("\t\r\n");
        const ItemText texts[] = {{"name", name.c_str()}, {"source", "/home/a b/c&d"}, {"custom-note", "\t\r\n"}};
        myFolder.append_child("file", texts, 3);
    }
    top.append_child("other");
    mine.append_child("other");

    EXPECT_EQ(treeText(tree), pugiText(doc));

    // Read back through pugixml, the tree's text is the same document.
    pugi::xml_document reread;
    const std::string text = treeText(tree);
    ASSERT_TRUE(reread.load_buffer(text.data(), text.size()));
    EXPECT_EQ(pugiText(reread), text);
    EXPECT_EQ(std::string(reread.document_element().child("dir").attribute("date").value()), awkward);
}

TEST(ItemTree, AttributesKeepTheirOrderAndValuesThroughChanges)
{
    ItemTree tree;
    ItemNode top = tree.document().append_child("compilation");
    const ItemText texts[] = {{"name", "a"}, {"date", "2026"}, {"name", "second"}, {"source", "/x"}};
    ItemNode file = top.append_child("file", texts, 4);

    EXPECT_STREQ(file.attribute("name").value(), "a"); // the first of a name
    EXPECT_FALSE(file.attribute("size"));
    EXPECT_STREQ(file.attribute("size").value(), "");
    EXPECT_STREQ(file.attribute("never-seen").as_string("fallback"), "fallback");

    // Same length in place, then longer and shorter: the others are kept.
    EXPECT_TRUE(file.attribute("date").set_value("2027"));
    EXPECT_TRUE(file.attribute("date").set_value("a much longer date than before"));
    EXPECT_TRUE(file.attribute("source").set_value(""));
    EXPECT_TRUE(file.prepend_attribute("priority").set_value("7"));
    EXPECT_TRUE(file.append_attribute("custom").set_value("z"));

    std::vector<std::pair<std::string, std::string>> seen;
    for (ItemAttribute a = file.first_attribute(); a; a = a.next_attribute())
        seen.emplace_back(a.name(), a.value());
    const std::vector<std::pair<std::string, std::string>> expected{
        {"priority", "7"}, {"name", "a"}, {"date", "a much longer date than before"},
        {"name", "second"}, {"source", ""}, {"custom", "z"}};
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(ItemAttribute().set_value("x"));
}

TEST(ItemTree, ChildrenAreAppendedMovedAndRemovedInOrder)
{
    ItemTree tree;
    ItemNode top = tree.document().append_child("compilation");
    auto named = [](ItemNode parent, const char *name) {
        const ItemText text{"name", name};
        return parent.append_child("dir", &text, 1);
    };
    auto names = [](ItemNode parent) {
        std::string all;
        for (ItemNode child : parent.children())
            all += std::string(child.attribute("name").value()) + ",";
        return all;
    };
    ItemNode a = named(top, "a");
    ItemNode b = named(top, "b");
    ItemNode c = named(top, "c");
    ItemNode inner = named(a, "inner");
    named(inner, "deeper");

    EXPECT_EQ(names(top), "a,b,c,");
    EXPECT_EQ(top.last_child(), c);
    EXPECT_EQ(inner.parent(), a);
    EXPECT_EQ(a.parent().parent().type(), ItemKind::Document);

    // A folder cannot go into itself or below itself.
    EXPECT_FALSE(inner.append_move(a));
    EXPECT_FALSE(a.append_move(a));
    EXPECT_EQ(c.append_move(a), a);
    EXPECT_EQ(names(top), "b,c,");
    EXPECT_EQ(names(c), "a,");
    EXPECT_EQ(top.last_child(), c);

    // Only a child is removed by its parent; what it held goes with it and
    // the records are used again.
    EXPECT_FALSE(top.remove_child(inner));
    EXPECT_TRUE(top.remove_child(b));
    EXPECT_EQ(names(top), "c,");
    EXPECT_TRUE(c.remove_child(a));
    EXPECT_EQ(names(c), "");
    named(top, "d");
    named(top, "e");
    EXPECT_EQ(names(top), "c,d,e,");
    EXPECT_EQ(treeText(tree), "<compilation><dir name=\"c\"/><dir name=\"d\"/><dir name=\"e\"/></compilation>");

    // Moves across trees are refused.
    ItemTree other;
    ItemNode foreign = other.document().append_child("compilation");
    EXPECT_FALSE(foreign.append_move(top.first_child()));
}

TEST(ItemTree, DeepTreesAreWrittenAndDroppedWithoutRecursion)
{
    // Deeper than any thread's stack would allow a recursive walk.
    ItemTree tree;
    ItemNode node = tree.document().append_child("compilation");
    for (int i = 0; i < 200000; ++i)
        node = node.append_child("dir");
    std::string text;
    tree.write(text);
    EXPECT_EQ(text.size(), std::string("<compilation>").size() + std::string("</compilation>").size() +
                               199999 * std::string("<dir></dir>").size() + std::string("<dir/>").size());
    EXPECT_TRUE(tree.document().remove_child(tree.document_element()));
    EXPECT_FALSE(tree.document_element());
}

TEST(ItemTree, ASwappedTreeKeepsItsNamesAndAResetOneIsEmpty)
{
    ItemTree first;
    ItemTree second;
    first.document().append_child("unusual").append_attribute("odd").set_value("1");
    first.swap(second);
    EXPECT_FALSE(first.document_element());
    ItemNode moved = second.document_element();
    EXPECT_STREQ(moved.name(), "unusual");
    EXPECT_STREQ(moved.first_attribute().name(), "odd");
    // New names go to the tree the element now belongs to.
    moved.append_child("stranger");
    EXPECT_STREQ(moved.first_child().name(), "stranger");
    second.reset();
    EXPECT_FALSE(second.document_element());
    EXPECT_TRUE(second.document().append_child("again"));
}

TEST(ItemTree, ANameAtTheEndOfItsSourceKeepsItsValueThroughEveryChange)
{
    // A file's name is usually the end of its source path, and may be held
    // as that end; every change must still see each value whole.
    ItemTree tree;
    ItemNode top = tree.document().append_child("compilation");
    const ItemText texts[] = {{"name", "holiday.jpg"}, {"date", "x"}, {"source", "/home/u/pics/holiday.jpg"},
                              {"tail", "pics/holiday.jpg"}, {"short", ".jpg"}};
    ItemNode file = top.append_child("file", texts, 5);
    auto all = [&file] {
        std::string text;
        for (ItemAttribute a = file.first_attribute(); a; a = a.next_attribute())
            text += std::string(a.name()) + "=" + a.value() + ";";
        return text;
    };
    EXPECT_EQ(all(), "name=holiday.jpg;date=x;source=/home/u/pics/holiday.jpg;tail=pics/holiday.jpg;short=.jpg;");
    EXPECT_EQ(treeText(tree), "<compilation><file name=\"holiday.jpg\" date=\"x\" source=\"/home/u/pics/holiday.jpg\" "
                              "tail=\"pics/holiday.jpg\" short=\".jpg\"/></compilation>");

    // The longer value changes: the names ending it keep theirs.
    EXPECT_TRUE(file.attribute("source").set_value("/elsewhere/other.png"));
    EXPECT_EQ(all(), "name=holiday.jpg;date=x;source=/elsewhere/other.png;tail=pics/holiday.jpg;short=.jpg;");
    EXPECT_TRUE(file.attribute("name").set_value("renamed.jpg"));
    EXPECT_TRUE(file.prepend_attribute("first").set_value("1"));
    EXPECT_EQ(all(), "first=1;name=renamed.jpg;date=x;source=/elsewhere/other.png;tail=pics/holiday.jpg;short=.jpg;");

    // After a prepend the shared values still find theirs.
    ItemNode second = top.append_child("file", texts, 5);
    second.prepend_attribute("p");
    second.append_attribute("q").set_value("/home/u/pics/holiday.jpg");
    EXPECT_STREQ(second.attribute("name").value(), "holiday.jpg");
    EXPECT_STREQ(second.attribute("tail").value(), "pics/holiday.jpg");
}

TEST(ItemTree, AValueSetFromTheSameElementIsTakenBeforeTheBlockChanges)
{
    // The name is held as the end of the source, so every change first
    // rebuilds the element's block; the text handed in lies in that block.
    const ItemText texts[] = {{"name", "holiday.jpg"}, {"date", "2026-01-02"}, {"source", "/home/u/pics/holiday.jpg"}};
    struct Case {
        const char *target;
        const char *from;
        std::size_t skip; // characters of `from` left out
        const char *expected;
    } cases[] = {
        {"name", "name", 0, "name=holiday.jpg;date=2026-01-02;source=/home/u/pics/holiday.jpg;"},
        {"source", "source", 0, "name=holiday.jpg;date=2026-01-02;source=/home/u/pics/holiday.jpg;"},
        {"source", "name", 0, "name=holiday.jpg;date=2026-01-02;source=holiday.jpg;"},
        {"date", "source", 8, "name=holiday.jpg;date=pics/holiday.jpg;source=/home/u/pics/holiday.jpg;"},
        {"name", "source", 3, "name=me/u/pics/holiday.jpg;date=2026-01-02;source=/home/u/pics/holiday.jpg;"},
    };
    for (const Case &c : cases) {
        ItemTree tree;
        ItemNode file = tree.document().append_child("compilation").append_child("file", texts, 3);
        EXPECT_TRUE(file.attribute(c.target).set_value(file.attribute(c.from).value() + c.skip));
        std::string text;
        for (ItemAttribute a = file.first_attribute(); a; a = a.next_attribute())
            text += std::string(a.name()) + "=" + a.value() + ";";
        EXPECT_EQ(text, c.expected) << c.target << " from " << c.from;
    }
}

// travix_numbering — numbers the entries of a map and the nodes of a tree with their indices:
// a map's keys with a running count threaded through them, and each tree node's path from the
// root.
#include "Data/Foldable/WithIndex.hpp"
#include "Data/Traversable/WithIndex.hpp"
#include "WithIndex.hpp"

#include <cstdio>
#include <string>
#include <vector>

int main() {
    using qz::Int;
    namespace WI = qz::WithIndex;
    namespace TW = qz::Data::Traversable::WithIndex;
    using qz::Data::Tree::Node;

    auto stock = qz::Data::Map::fromList<std::string, Int>({{"pears", 4}, {"apples", 7}, {"plums", 0}});
    // The count so far goes to each entry, in key order.
    auto [total, numbered] = TW::imapAccumL([](const std::string&, Int seen, Int n) { return std::pair<Int, Int>(seen + n, seen); }, Int(0), stock);
    WI::ieach(numbered, [&](const std::string& k, Int before) {
        std::printf("%-7s %2lld before, %2lld here\n", k.c_str(), static_cast<long long>(before), static_cast<long long>(stock.find(k)->second));
        return true;
    });
    std::printf("total   %2lld\n", static_cast<long long>(total));

    auto tree = Node<std::string>("root", {Node<std::string>("left", {Node<std::string>("leaf")}), Node<std::string>("right")});
    WI::ieach(tree, [](const WI::TreePath& p, const std::string& label) {
        std::string path;
        for (Int k : p.positions()) path += "/" + std::to_string(k);
        std::printf("%-6s %s\n", path.empty() ? "/" : path.c_str(), label.c_str());
        return true;
    });
    return 0;
}

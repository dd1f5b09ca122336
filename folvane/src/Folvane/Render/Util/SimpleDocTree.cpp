/*
 * Creates the shared STEmpty node on first use; a function-local static is initialised once, even
 * across threads.
 */
#include "Folvane/Render/Util/SimpleDocTree.hpp"

namespace qz::Folvane::Render::Util::SimpleDocTree::detail {

const Rc<TreeNode>& emptyNode() {
    static const Rc<TreeNode> n = Rc<TreeNode>::make(TreeCon::STEmpty);
    return n;
}

} // namespace qz::Folvane::Render::Util::SimpleDocTree::detail

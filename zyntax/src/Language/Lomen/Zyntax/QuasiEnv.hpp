#pragma once
// QuasiEnv: the environment that stands for the compiler. The caller registers declarations,
// and reification answers from what was registered, never from C++ types.
#include "Language/Lomen/Zyntax/Quasi.hpp"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qz::Language::Lomen::Zyntax::Syntax {

class QuasiEnv : public Quasi {
public:
    QuasiEnv() = default;

    // Registers what reification gives for the declaration: the type constructor of a data,
    // newtype, type-data or synonym declaration with one data constructor per constructor and
    // one selector per record field; a family, to which later instances are added in order;
    // a class with one method per signature, to which later instances are added; fixities,
    // roles and kind signatures. A synonym whose right-hand side reaches itself through
    // registered synonyms, and an instance of an unregistered family, are refused with a user
    // error.
    void addDec(const Dec& d);
    void addDecs(const std::vector<Dec>& ds);
    // Registers anything else under its name (a primitive type constructor, a pattern synonym,
    // a type variable ...), replacing what was there in the namespace the information belongs to.
    void addInfo(const Name& n, Info info);
    void setPackageRoot(std::string root) { packageRoot_ = std::move(root); }
    const std::vector<std::string>& dependentFiles() const noexcept { return dependentFiles_; }

    std::optional<Info> qLookupInfo(const Name& n) override;
    Type qReifyType(const Name& n) override;
    std::optional<Fixity> qReifyFixity(const Name& n) override;
    std::vector<Role> qReifyRoles(const Name& n) override;
    Name qNewName(const String& base) override;
    void qAddDependentFile(const std::string& path) override;
    std::string qGetPackageRoot() override;

private:
    void addTyCon(const Name& name, const Dec& d, size_t arity);
    void addInstance(const Name& parent, const Dec& d);
    // Types and classes live apart from values and data constructors, as in the language: a
    // data type and its constructor often share one plain name.
    std::map<Name, Info>& namespaceOf(const Info& info);
    std::map<Name, Info> types_;
    std::map<Name, Info> values_;
    std::map<Name, Fixity> fixities_;
    std::map<Name, std::vector<Role>> roles_;
    std::map<Name, Type> kinds_;
    std::vector<std::string> dependentFiles_;
    std::optional<std::string> packageRoot_;
    Int counter_ = 0;
};

} // namespace qz::Language::Lomen::Zyntax::Syntax

// The code generator: one walk over the syntax tree that emits each node's
// instructions (regex_program.h lists them). Plain characters in a row
// become one Literal, a repeated character, dot or class a Run, any other
// repeat a counted loop; jumps forward are patched once their target is known.
#include "regex/regex_code_generator.h"

#include <cstdint>
#include <string>
#include <vector>

#include "regex/case_folding.h"

namespace {

using Kind = RegexNodeKind;
using Node = RegexNode;

// Walks the tree by node index and appends to `program_`, which owns what it emits; `nodes_` is
// only referenced, so the tree must outlive the generator. Forward targets are emitted as 0 and
// patched once the code they skip has been written.
class Generator {
public:
  Generator(const std::vector<Node>& nodes, RegexProgram& program) : nodes_(nodes), program_(program) {}

  void emit_node(int index) {
    if (index < 0) return;
    const Node& n = nodes_[index];
    switch (n.kind) {
      case Kind::Empty:
        break;
      case Kind::Char:
        // Folded through canon when case is ignored, so the matcher can compare folded units.
        emit(Inst::Char({canon(n.ch)}));
        break;
      case Kind::Any:
        emit(Inst::Any({}));
        break;
      case Kind::Class:
        emit(Inst::Class({n.index}));
        break;
      case Kind::LineStart:
        emit(Inst::LineStart({}));
        break;
      case Kind::LineEnd:
        emit(Inst::LineEnd({}));
        break;
      case Kind::WordB:
        emit(Inst::WordBoundary({}));
        break;
      case Kind::NotWordB:
        emit(Inst::NotWordBoundary({}));
        break;
      case Kind::BackRef:
        emit(Inst::BackRef({n.index}));
        break;
      case Kind::Seq:
        emit_sequence(n);
        break;
      case Kind::Alt:
        emit_alternation(n);
        break;
      case Kind::Group:
        // A negative index means no capture, so there is no Save. Group 1 saves slots 2 and 3;
        // slots 0 and 1 hold the whole match (see generate_code).
        if (n.index >= 0) emit(Inst::Save({2 * n.index}));
        emit_node(n.kids[0]);
        if (n.index >= 0) emit(Inst::Save({2 * n.index + 1}));
        break;
      case Kind::Look: {
        // Each look-ahead gets its own register. `next` is emitted as 0 and patched below to the
        // instruction after LookEnd, where the matcher resumes.
        const int reg = program_.look_count++;
        const int look = emit(Inst::LookAhead({0, n.negative, reg}));
        emit_node(n.kids[0]);
        emit(Inst::LookEnd({reg}));
        program_.code[look].look_ahead().next = pc();
        break;
      }
      case Kind::Repeat:
        emit_repeat(n);
        break;
    }
  }

private:
  // The index the next emitted instruction will get, and so the target for jumps patched to
  // "here".
  int pc() const { return static_cast<int>(program_.code.size()); }
  char16_t canon(char16_t c) const { return program_.ignore_case ? fold_case(c) : c; }
  int emit(Inst inst) {
    program_.code.push_back(inst);
    return pc() - 1;
  }

  // Runs of plain characters become one Literal, compared in one step.
  void emit_sequence(const Node& n) {
    for (size_t k = 0; k < n.kids.size();) {
      size_t end = k;
      std::u16string literal;
      // Gathers consecutive Char kids. A run of one, or a non-Char kid, falls to emit_node and
      // advances by one. For example, kids a, b, (x), c give Literal "ab", then the group's code,
      // then Char c.
      while (end < n.kids.size() && nodes_[n.kids[end]].kind == Kind::Char) {
        const char16_t c = nodes_[n.kids[end]].ch;
        literal.push_back(program_.ignore_case ? fold_case(c) : c);
        ++end;
      }
      if (literal.size() >= 2) {
        program_.literals.push_back(std::move(literal));
        emit(Inst::Literal({static_cast<std::int32_t>(program_.literals.size()) - 1}));
        k = end;
      } else {
        emit_node(n.kids[k]);
        ++k;
      }
    }
  }

  void emit_alternation(const Node& n) {
    std::vector<int> jumps;
    // There are n-1 Splits for n alternatives: `first` is the alternative that follows, and
    // `second` is patched past its Jump to the next Split. For a|b|c the code is Split, a, Jump,
    // Split, b, Jump, c, with both Jumps patched to the end.
    for (size_t k = 0; k + 1 < n.kids.size(); ++k) {
      const int split = emit(Inst::Split({0, 0}));
      program_.code[split].split().first = pc();
      emit_node(n.kids[k]);
      jumps.push_back(emit(Inst::Jump({0})));
      program_.code[split].split().second = pc();
    }
    emit_node(n.kids.back());
    for (int j : jumps) program_.code[j].jump().target = pc();
  }

  void emit_repeat(const Node& n) {
    // {0} emits nothing, so it matches the empty string; {1} is the atom alone.
    if (n.max == 0) return;
    const Node& atom = nodes_[n.kids[0]];
    if (n.min == 1 && n.max == 1) {
      emit_node(n.kids[0]);
      return;
    }
    // One character at a time: a run, never a loop.
    if (atom.kind == Kind::Char || atom.kind == Kind::Any || atom.kind == Kind::Class) {
      // `follow` stays -1 until add_follows fills it in. `memo` is a register numbered from
      // run_count.
      RunOperands run{};
      run.atom = static_cast<std::uint8_t>(atom.kind == Kind::Char ? Op::Char
                                           : atom.kind == Kind::Any ? Op::Any
                                                                    : Op::Class);
      run.greedy = n.greedy;
      run.unit = atom.kind == Kind::Char ? canon(atom.ch) : 0;
      run.cls = atom.kind == Kind::Class ? atom.index : -1;
      run.min = n.min;
      run.max = n.max;
      run.follow = -1;
      run.memo = program_.run_count++;
      emit(Inst::Run(run));
      return;
    }
    // Emits RepeatStart, RepeatCheck, the body, then RepeatEnd, which points back to the check.
    // The check's exit is patched to just after RepeatEnd.
    const int reg = program_.loop_count++;
    emit(Inst::RepeatStart({reg}));
    const int check_pc = emit(Inst::RepeatCheck({reg, n.min, n.max, n.greedy, 0, n.first_group, n.end_group}));
    emit_node(n.kids[0]);
    emit(Inst::RepeatEnd({reg, check_pc}));
    program_.code[check_pc].repeat_check().exit = pc();
  }

  const std::vector<Node>& nodes_;
  RegexProgram& program_;
};

}  // namespace

// Save 0 and Save 1 around the tree record where the whole match starts and ends, before Match.
void generate_code(const RegexSyntaxTree& tree, RegexProgram& program) {
  Generator generator(tree.nodes, program);
  program.code.push_back(Inst::Save({0}));
  generator.emit_node(tree.root);
  program.code.push_back(Inst::Save({1}));
  program.code.push_back(Inst::Match({}));
}

// The argument checks of built-in calls, store and call forms, and the
// binding of a bound variable. Failures become error nodes in place of the
// call: 45 for a count, 43 for a form, 9 for a size mismatch, 35 for a
// name that may not be protected.

#include <algorithm>
#include <vector>

#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/parse/cas_parse.h"
#include "backup/algebra/kernel/parse/cas_parse_build.h"
#include "backup/algebra/kernel/parse/cas_parse_services.h"

namespace cas {
// Checks the operands of a parsed call by its opcode, fills in operands that were left out, and
// hands back the node the parser should keep. CasCheckFunctionArgs copies the operand pointers
// into a vector, Check works on that vector, and ParseSetOperands writes it back where operands
// were added or replaced. A refusal in any helper travels as a CheckFailure up to
// CasCheckFunctionArgs. Calls such as diff and integral end in CasBindVariable, which reads the
// operands from the node again, so the vector must be written back first.
void ParseSetRSolve();
}  // namespace cas

namespace {

using cas::ParseIsListOrMatrix;
using cas::ParseIsNameLeaf;
using Operands = std::vector<CasNode*>;

struct CheckFailure {
  CasErrorCode code;
};

[[noreturn]] void Refuse(CasErrorCode code) { throw CheckFailure{code}; }

void Count(const Operands& a, std::size_t low, std::size_t high) {
  if (a.size() < low || a.size() > high) Refuse(kCasErrArgumentCount);
}

// For counts with gaps: {2, 4, 5} refuses 3, which a low and a high bound could not express.
void CountIn(const Operands& a, std::initializer_list<std::size_t> allowed) {
  if (std::find(allowed.begin(), allowed.end(), a.size()) == allowed.end()) Refuse(kCasErrArgumentCount);
}

// Operand k (1-based) must be a name leaf.
void NeedName(const Operands& a, std::size_t k) {
  // An operand that is not there is refused like one of the wrong kind; the size test must come
  // before the index.
  if (a.size() < k || !ParseIsNameLeaf(a[k - 1])) Refuse(kCasErrArgumentType);
}

// Operands from..to (1-based, those present) may not be lists or matrices.
void NoList(const Operands& a, std::size_t from, std::size_t to) {
  // The upper end may lie past the operands: NoList(a, 3, 5) on two operands tests nothing, so
  // callers can name optional operands without knowing how many were given.
  for (std::size_t k = from; k <= to && k <= a.size(); ++k)
    if (ParseIsListOrMatrix(a[k - 1])) Refuse(kCasErrArgumentType);
}

void Protect(const CasNode* name) {
  if (const CasErrorCode code = cas::CurrentParserServices().protectName(name); code != kCasOk) Refuse(code);
}

bool SameName(const CasNode* a, const CasNode* b) {
  return ParseIsNameLeaf(a) && ParseIsNameLeaf(b) && std::equal(a->u.name.bytes, a->u.name.bytes + 8, b->u.name.bytes);
}

// diff(integral(f, v), v, 1) is f, also when the integral is bound.
CasNode* IntegralBody(CasNode* tree, const CasNode* variable) {
  CasNode* integral = tree;
  // In the Algebra variant CasBindVariable has already turned the inner integral into
  // unprotect(integral(protect(f, v), v), v), so both wrappers are looked through. In the other
  // variants the bare integral is met.
  if (integral->opcode == kOpUnprotect && integral->count > 0) integral = integral->u.links.first;
  if (integral->opcode != kOpIntegral || integral->count != 2) return nullptr;
  const Operands parts = cas::ParseOperands(integral);
  if (!SameName(parts[1], variable)) return nullptr;
  CasNode* body = parts[0];
  if (body->opcode == kOpProtect && body->count > 0) body = body->u.links.first;
  return body;
}

bool IsIntegerOne(const CasNode* node) {
  return node->opcode == kOpInteger && BigCompareShort(node->u.integer, 1) == 0;
}

void CollectNames(CasNode* tree, Operands* names) {
  if (ParseIsNameLeaf(tree)) {
    // Each name is kept once, in the order first met: x*y + x gives x, y.
    for (const CasNode* name : *names)
      if (SameName(name, tree)) return;
    names->push_back(tree);
    return;
  }
  for (CasNode* operand : cas::ParseOperands(tree)) CollectNames(operand, names);
}

// diff by an expression (sin(x), x^2): it must hold a name and be no list;
// its names are bound as a name variable is.
CasNode* DiffByExpression(CasNode* node, Operands& a) {
  if (ParseIsListOrMatrix(a[1])) Refuse(kCasErrArgumentType);
  Operands names;
  CollectNames(a[1], &names);
  if (names.empty()) Refuse(kCasErrArgumentType);
  if (a.size() == 2) a.push_back(CasNewOne());
  NoList(a, 3, 4);
  cas::ParseSetOperands(node, a);
  if (names.size() == 1) return CasBindVariable(node, names[0]);
  Operands copies;
  // The list holds copies, so CasBindVariable cannot reach the names inside the expression itself;
  // they are flagged here instead. A single name needs no such step, as names[0] is the leaf in
  // the expression.
  for (CasNode* name : names) {
    name->flags |= kCasFlagFinal;
    copies.push_back(CasCopyTree(name));
  }
  CasNode* list = cas::ParseNode(kOpList, copies);
  CasNode* bound = CasBindVariable(node, list);
  CasFreeTree(list);
  return bound;
}

// Runs the check of node's opcode over its operands a; returns the node to
// keep (possibly rebuilt) or throws CheckFailure.
CasNode* Check(CasNode* node, Operands& a) {
  const std::uint8_t op = node->opcode;
  // The vector is separate from the node, so an operand added or replaced in it reaches the tree
  // only through set().
  auto set = [&] { cas::ParseSetOperands(node, a); };
  switch (op) {
    // These groups are held to a count alone; the kinds of their operands are not looked at here.
    case kOpLog: case kOpMax: case kOpMean: case kOpMedian: case kOpMin: case kOpSumList: case kOpProdList:
    case kOpRotate: case kOpShift: case kOpPolyEval: case kOpStdDev: case kOpVariance: case kOpQuartile1:
    case kOpQuartile3: case kOpMode: case kOpToCyl: case kOpToPol: case kOpToRect: case kOpToSph:
      Count(a, 1, 2);
      return node;
    case kOpAndConnect: case kOpGcd: case kOpLcm: case kOpNCr: case kOpNPr: case kOpMod: case kOpAugment:
    case kOpMatToList: case kOpCrossP: case kOpDotP: case kOpAngle: case kOpFactorOut: case kOpFRound:
    case kOpSRound: case kOpPlotTest: case kOpPxlTest: case kOpMove:
      Count(a, 2, 2);
      return node;
    case kOpSwap: case kOpMRow: case kOpRowAdd: case kOpRangeAppoint: case kOpInsert:
      Count(a, 3, 3);
      return node;
    case kOpFill: Count(a, 2, 3); return node;
    case kOpMRowAdd: Count(a, 4, 4); return node;
    case kOpPiecewise: Count(a, 3, 4); return node;
    case kOpRandList: CountIn(a, {1, 3}); return node;
    case kOpListToMat: case kOpApply: Count(a, 1, 0xFFFF); return node;
    case kOpSubMat: Count(a, 1, 5); return node;
    case kOpSubList: case kOpDms: Count(a, 1, 3); return node;
    case kOpRand: CountIn(a, {0, 2}); return node;
    case kOpSelect: Count(a, 1, 1); return node;
    case kOpCursor: return node;
    case kOpDiff: {
      // diff(f) becomes diff(f, x) and then diff(f, x, 1). The default goes in ahead of the count
      // so that the short form passes it.
      if (a.size() == 1) a.push_back(CasNewNameX());
      Count(a, 2, 4);
      if (!ParseIsNameLeaf(a[1])) return DiffByExpression(node, a);
      if (a.size() == 2) a.push_back(CasNewOne());
      NoList(a, 3, 4);
      set();
      // The order has been filled in by now, so diff(integral(f, x), x) matches as well as the
      // form with a written 1. A fourth operand keeps the call as it is.
      if (a.size() == 3 && IsIntegerOne(a[2]))
        if (CasNode* body = IntegralBody(a[0], a[1])) return body;
      return CasBindVariable(node, a[1]);
    }
    case kOpIntegral:
      if (a.size() == 1) a.push_back(CasNewNameX());
      Count(a, 2, 5);
      NeedName(a, 2);
      NoList(a, 3, 4);
      set();
      return CasBindVariable(node, a[1]);
    case kOpLim:
      Count(a, 3, 4);
      NeedName(a, 2);
      NoList(a, 3, 4);
      return CasBindVariable(node, a[1]);
    case kOpTaylor:
      Count(a, 3, 4);
      // A missing fourth operand becomes 0, so a node that passes has four.
      if (a.size() == 3) a.push_back(CasNewZero());
      NeedName(a, 2);
      NoList(a, 3, 4);
      set();
      return CasBindVariable(node, a[1]);
    case kOpArcLen: case kOpSumSign: case kOpProductSign:
      Count(a, 4, 4);
      NeedName(a, 2);
      NoList(a, 3, 4);
      return CasBindVariable(node, a[1]);
    case kOpSequence: case kOpSumSeq: {
      Count(a, 1, 3);
      // The last operand has to be the variable. One operand, or two lists, name none, so x is
      // added: ({1,4,9}) becomes ({1,4,9}, x), while ({1,4,9}, n) stays as it is.
      if (a.size() == 1 || (a.size() == 2 && ParseIsListOrMatrix(a[0]) && ParseIsListOrMatrix(a[1])))
        a.push_back(CasNewNameX());
      NeedName(a, a.size());
      set();
      return CasBindVariable(node, a.back());
    }
    case kOpEliminate: case kOpTanLine: case kOpNormal:
      Count(a, 3, 3);
      NeedName(a, 2);
      return CasBindVariable(node, a[1]);
    case kOpSeq:
      Count(a, 4, 5);
      NeedName(a, 2);
      return CasBindVariable(node, a[1]);
    case kOpInvert: {
      // Both names are given or neither: one operand gains x and y, while two operands fail the
      // count.
      if (a.size() == 1) {
        a.push_back(CasNewNameX());
        a.push_back(CasNewNameY());
      }
      Count(a, 3, 3);
      NeedName(a, 2);
      NeedName(a, 3);
      set();
      // The two names are bound together through a list. CasBindVariable puts its own copies of
      // the list in the tree, so this one is freed afterwards.
      CasNode* names = cas::ParseNode(kOpList, {CasCopyTree(a[1]), CasCopyTree(a[2])});
      CasNode* bound = CasBindVariable(node, names);
      CasFreeTree(names);
      return bound;
    }
    case kOpCollect:
      if (a.size() == 1) a.push_back(CasNewNameX());
      Count(a, 1, 2);
      NoList(a, 2, 2);
      set();
      return node;
    case kOpFactor:
      Count(a, 1, 1);
      // factor(expand(f)) becomes factor(f). The operand is taken out before the expand node is
      // freed, and ParseFreeShell leaves f alone.
      if (a[0]->opcode == kOpExpand && a[0]->count == 1) {
        CasNode* expand = a[0];
        a[0] = expand->u.links.first;
        cas::ParseFreeShell(expand);
        set();
      }
      return node;
    case kOpSolve: {
      if (a.size() == 1) a.push_back(CasNewNameX());
      // solve reports a wrong count and a malformed system as a syntax
      // fault, not as the generic count or dimension errors.
      if (a.size() != 2 && a.size() != 3 && a.size() != 5) Refuse(kCasErrSyntax);
      if (a.size() != 2 && a[0]->opcode == kOpList) Refuse(kCasErrSyntax);
      if (a.size() == 2 && a[1]->opcode == kOpList) {
        const Operands names = cas::ParseOperands(a[1]);
        if (a[0]->opcode != kOpList || a[0]->count != names.size()) Refuse(kCasErrSyntax);
        // All names are tested for their kind before the first is protected, so a non-name gives
        // 43 even if an earlier name would give 35.
        for (const CasNode* name : names)
          if (!ParseIsNameLeaf(name)) Refuse(kCasErrArgumentType);
        for (const CasNode* name : names) Protect(name);
      } else {
        NeedName(a, 2);
        Protect(a[1]);
      }
      set();
      return node;
    }
    case kOpDSolve: {
      if (!(a.size() >= 3 && a.size() <= 7) && a.size() != 9) Refuse(kCasErrArgumentCount);
      NeedName(a, 2);
      if (a[2]->opcode == kOpList) {
        const Operands names = cas::ParseOperands(a[2]);
        // Lists of different length give 9 here, where solve gives a syntax error.
        if (a[0]->opcode != kOpList || a[0]->count != names.size()) Refuse(kCasErrDimension);
        for (const CasNode* name : names)
          if (!ParseIsNameLeaf(name)) Refuse(kCasErrArgumentType);
        for (const CasNode* name : names) Protect(name);
      } else {
        NeedName(a, 3);
        Protect(a[2]);
      }
      Protect(a[1]);
      // k counts from 0, so this covers the fourth operand onwards; each must be an equation.
      for (std::size_t k = 3; k < a.size(); ++k)
        if (a[k]->opcode != kOpEqual) Refuse(kCasErrArgumentType);
      return node;
    }
    case kOpFMin: case kOpFMax:
      if (a.size() == 1) a.push_back(CasNewNameX());
      CountIn(a, {2, 4, 5});
      NeedName(a, 2);
      Protect(a[1]);
      NoList(a, 3, 5);
      set();
      return node;
    case kOpCompleteSqr:
      if (a.size() == 1) a.push_back(CasNewNameX());
      Count(a, 2, 2);
      if (ParseIsNameLeaf(a[1])) Protect(a[1]);
      set();
      return node;
    case kOpEigVl: case kOpEigVc: {
      Count(a, 1, 1);
      // The call names no variable, but x must be one that may be protected, so a leaf is made
      // just to ask.
      CasNode* x = CasNewNameX();
      Protect(x);
      CasFreeTree(x);
      return node;
    }
    case kOpLU: case kOpQR:
      Count(a, 3, 3);
      NeedName(a, 2);
      for (std::size_t k = 2; k <= 3; ++k)
        if (ParseIsNameLeaf(a[k - 1])) Protect(a[k - 1]);
      return node;
    case kOpElement:
      Count(a, 2, 3);
      if (a[0]->opcode != kOpAns && !ParseIsNameLeaf(a[0])) Refuse(kCasErrArgumentType);
      if (ParseIsNameLeaf(a[0])) Protect(a[0]);
      return node;
    case kOpConicsForm: {
      Count(a, 2, 2);
      // Added after the count, so the node leaves with four operands though the call is written
      // with two.
      a.push_back(CasNewNameX());
      a.push_back(CasNewNameY());
      Protect(a[2]);
      Protect(a[3]);
      set();
      return node;
    }
    case kOpRSolve: {
      Count(a, 2, 3);
      for (std::size_t k = 0; k < a.size(); ++k) {
        if (a[k]->opcode == kOpEqual) continue;
        // A system: a list of recurrences and a list of conditions, whose
        // elements the handler checks.
        if (a.size() == 2 && a[k]->opcode == kOpList) continue;
        Refuse(kCasErrArgumentType);
      }
      CasNode* n = CasNewNameFromChar('n');
      Protect(n);
      CasFreeTree(n);
      // Set last, so that a refused rsolve does not leave the mark behind.
      cas::ParseSetRSolve();
      return node;
    }
    case kOpStore:
      Count(a, 2, 2);
      if (a[1]->opcode != kOpName && a[1]->opcode != kOpElement) Refuse(kCasErrArgumentType);
      a[1]->flags |= kCasFlagFinal;
      return node;
    case kOpCall:
      Count(a, 2, 2);
      // A primed call such as f'(x) has a derivative node in this place, which is not flagged.
      if (ParseIsNameLeaf(a[0]) || a[0]->opcode == kOpQualifiedName) a[0]->flags |= kCasFlagFinal;
      return node;
    default:
      Count(a, 1, 1);
      return node;
  }
}

}  // namespace

// The caller must go on with the returned pointer: it may be an unprotect wrapper, the body of an
// integral or an error node, and after a refusal node has been freed with its operands.
CasNode* CasCheckFunctionArgs(CasNode* node) {
  Operands operands = cas::ParseOperands(node);
  try {
    return Check(node, operands);
  } catch (const CheckFailure& failure) {
    CasFreeTree(node);
    return CasNewErrorNode(failure.code);
  }
}

// In the Algebra variant integral(f, x) becomes unprotect(integral(protect(f, x), x), x): protect
// goes around the first operand alone, unprotect around the whole call. Each wrapper gets its own
// copy of variable, so the caller keeps ownership of the one passed in. In other variants, the
// call comes back unchanged and nothing is flagged.
CasNode* CasBindVariable(CasNode* call, CasNode* variable) {
  if (CasGetParserVariant() != kCasParseAlgebra) return call;
  if (ParseIsNameLeaf(variable)) variable->flags |= kCasFlagFinal;
  for (CasNode* name : cas::ParseOperands(variable))
    if (ParseIsNameLeaf(name)) name->flags |= kCasFlagFinal;
  Operands operands = cas::ParseOperands(call);
  if (operands.empty()) return call;
  operands[0] = cas::ParseNode(kOpProtect, {operands[0], CasCopyTree(variable)});
  cas::ParseSetOperands(call, operands);
  return cas::ParseNode(kOpUnprotect, {call, CasCopyTree(variable)});
}

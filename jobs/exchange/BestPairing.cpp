#include "jobs/exchange/BestPairing.h"

#include <algorithm>
#include <limits>

namespace kelvane::exchange {
namespace {

// Strongly connected components (Tarjan), by node.
std::vector<int> components(const std::vector<std::vector<int>>& edges) {
  const int count = int(edges.size());
  std::vector<int> index(count, -1), low(count, 0), component(count, -1), stack;
  std::vector<bool> onStack(count, false);
  int next = 0, found = 0;
  // Iterative: each frame is a node and the next of its edges to follow.
  std::vector<std::pair<int, std::size_t>> frames;
  for (int start = 0; start < count; ++start) {
    if (index[start] >= 0) continue;
    frames.push_back({start, 0});
    index[start] = low[start] = next++;
    stack.push_back(start);
    onStack[start] = true;
    while (!frames.empty()) {
      auto& [node, edge] = frames.back();
      if (edge < edges[node].size()) {
        const int to = edges[node][edge++];
        if (index[to] < 0) {
          index[to] = low[to] = next++;
          stack.push_back(to);
          onStack[to] = true;
          frames.push_back({to, 0});
        } else if (onStack[to]) {
          low[node] = std::min(low[node], index[to]);
        }
        continue;
      }
      const int done = node;
      frames.pop_back();
      if (!frames.empty()) low[frames.back().first] = std::min(low[frames.back().first], low[done]);
      if (low[done] == index[done]) {
        int member = -1;
        do {
          member = stack.back();
          stack.pop_back();
          onStack[member] = false;
          component[member] = found;
        } while (member != done);
        ++found;
      }
    }
  }
  return component;
}

}  // namespace

Pairing BestPairing(int first, int second, const std::function<qint64(int, int)>& weight) {
  Pairing result;
  result.partnerOfFirst.assign(std::size_t(first), -1);
  result.partnerOfSecond.assign(std::size_t(second), -1);
  result.firstCertain.assign(std::size_t(first), true);
  result.secondCertain.assign(std::size_t(second), true);
  if (first == 0 || second == 0) return result;

  // Square: rows beyond `first` and columns beyond `second` stand for "no partner" (cost 0).
  // The weights become costs to make as small as possible.
  const int n = std::max(first, second);
  std::vector<qint64> cost(std::size_t(n) * std::size_t(n), 0);
  for (int i = 0; i < first; ++i)
    for (int j = 0; j < second; ++j) cost[std::size_t(i) * std::size_t(n) + std::size_t(j)] = -weight(i, j);
  const auto at = [&](int i, int j) { return cost[std::size_t(i) * std::size_t(n) + std::size_t(j)]; };

  // The Hungarian method with potentials (rows and columns numbered from 1; column 0 and row 0
  // are its starting points). At the end u[i] + v[j] <= cost for every pair, with equality for
  // the pairs made: the potentials prove the pairing best.
  constexpr qint64 kInfinite = std::numeric_limits<qint64>::max() / 4;
  std::vector<qint64> u(std::size_t(n) + 1, 0), v(std::size_t(n) + 1, 0), least(std::size_t(n) + 1);
  std::vector<int> rowOfColumn(std::size_t(n) + 1, 0), way(std::size_t(n) + 1, 0);
  std::vector<char> used(std::size_t(n) + 1);
  for (int i = 1; i <= n; ++i) {
    rowOfColumn[0] = i;
    int j0 = 0;
    std::fill(least.begin(), least.end(), kInfinite);
    std::fill(used.begin(), used.end(), 0);
    do {
      used[std::size_t(j0)] = 1;
      const int i0 = rowOfColumn[std::size_t(j0)];
      qint64 delta = kInfinite;
      int j1 = 0;
      for (int j = 1; j <= n; ++j) {
        if (used[std::size_t(j)]) continue;
        const qint64 reduced = at(i0 - 1, j - 1) - u[std::size_t(i0)] - v[std::size_t(j)];
        if (reduced < least[std::size_t(j)]) {
          least[std::size_t(j)] = reduced;
          way[std::size_t(j)] = j0;
        }
        if (least[std::size_t(j)] < delta) {
          delta = least[std::size_t(j)];
          j1 = j;
        }
      }
      for (int j = 0; j <= n; ++j) {
        if (used[std::size_t(j)]) {
          u[std::size_t(rowOfColumn[std::size_t(j)])] += delta;
          v[std::size_t(j)] -= delta;
        } else {
          least[std::size_t(j)] -= delta;
        }
      }
      j0 = j1;
    } while (rowOfColumn[std::size_t(j0)] != 0);
    do {
      const int j1 = way[std::size_t(j0)];
      rowOfColumn[std::size_t(j0)] = rowOfColumn[std::size_t(j1)];
      j0 = j1;
    } while (j0 != 0);
  }
  std::vector<int> columnOfRow(std::size_t(n), -1);
  for (int j = 1; j <= n; ++j) columnOfRow[std::size_t(rowOfColumn[std::size_t(j)] - 1)] = j - 1;
  const auto tight = [&](int i, int j) { return at(i, j) == u[std::size_t(i) + 1] + v[std::size_t(j) + 1]; };

  // Every best pairing uses only tight pairs, and every pairing of tight pairs is a best one.
  // A pair made is shared by all of them unless it lies on a cycle that alternates between
  // tight pairs not made and pairs made (swapping along the cycle gives another best pairing).
  // The rows and columns that stand for "no partner" are one node each: swapping two of them
  // changes nothing.
  const int noColumn = first + second, noRow = noColumn + 1;
  std::vector<std::vector<int>> edges(std::size_t(noRow) + 1);
  const auto rowNode = [](int i) { return i; };
  const auto columnNode = [first, second, noColumn](int j) { return j < second ? first + j : noColumn; };
  for (int i = 0; i < n; ++i) {
    const int made = columnOfRow[std::size_t(i)];
    const bool realRow = i < first;
    const int from = realRow ? rowNode(i) : noRow;
    if (realRow || made < second) edges[std::size_t(columnNode(made))].push_back(from);
    for (int j = 0; j < n; ++j) {
      if (j == made || !tight(i, j)) continue;
      const bool realColumn = j < second;
      // A "no partner" exchanged for another changes nothing.
      if (!realRow && !realColumn) continue;
      if (!realColumn && made >= second) continue;
      if (!realRow && realColumn && rowOfColumn[std::size_t(j) + 1] - 1 >= first) continue;
      edges[std::size_t(from)].push_back(columnNode(j));
    }
  }
  const std::vector<int> component = components(edges);
  for (int i = 0; i < first; ++i) {
    const int made = columnOfRow[std::size_t(i)];
    if (made < second) result.partnerOfFirst[std::size_t(i)] = made;
    result.firstCertain[std::size_t(i)] =
        component[std::size_t(rowNode(i))] != component[std::size_t(columnNode(made))];
  }
  for (int j = 0; j < second; ++j) {
    const int row = rowOfColumn[std::size_t(j) + 1] - 1;
    if (row < first) result.partnerOfSecond[std::size_t(j)] = row;
    result.secondCertain[std::size_t(j)] =
        component[std::size_t(columnNode(j))] != component[std::size_t(row < first ? rowNode(row) : noRow)];
  }
  return result;
}

}  // namespace kelvane::exchange

/*
 * Holds the page script that reports text selections and paints stored ones as highlights. A
 * released selection is posted as its block's hash, start and end offsets and text; apply takes
 * such records with an id, finds the first block with that hash and paints only if the text at the
 * offsets still matches. Painting wraps text nodes in mark elements, which leaves the block's
 * text, and so its hash and offsets, unchanged, so later records still match. The marks in the
 * page are the only record of what is painted: remove, clear, scrollTo, at and count all read
 * them.
 */
#include "cards/card_highlight_script.h"

namespace qor::CardHighlightScript {

namespace {

// Plain ES5 on purpose: it runs in every page the engine can load, and it must not depend on
// anything the page defines (the page's own scripts are off; this runs in its own world).
constexpr std::string_view kSource = R"JS((function(){
if (window.__shl) return;
function blocks() {
  var m = document.querySelector('main');
  if (!m) return [];
  var out = [];
  for (var i = 0; i < m.children.length; i++) {
    var c = m.children[i];
    if (c.classList.contains('tu') || c.classList.contains('ta')) out.push(c);
  }
  return out.length ? out : [m];
}
function fingerprint(s) {
  var h = 2166136261;
  for (var i = 0; i < s.length; i++) {
    h ^= s.charCodeAt(i);
    h = Math.imul(h, 16777619) >>> 0;
  }
  return (h >>> 0).toString(16);
}
function offset(block, node, at) {
  try {
    var r = document.createRange();
    r.setStart(block, 0);
    r.setEnd(node, at);
    return r.toString().length;
  } catch (e) {
    return 0;
  }
}
function marksOf(id) {
  var all = document.querySelectorAll('mark[data-id]'), out = [];
  for (var i = 0; i < all.length; i++) if (all[i].getAttribute('data-id') === id) out.push(all[i]);
  return out;
}
function textNodes(block) {
  var walker = document.createTreeWalker(block, NodeFilter.SHOW_TEXT, null), out = [], n;
  while ((n = walker.nextNode())) out.push(n);
  return out;
}
function paint(block, s, e, id) {
  var nodes = textNodes(block), p = 0;
  for (var i = 0; i < nodes.length; i++) {
    var node = nodes[i], len = node.data.length;
    var a = Math.max(s, p), b = Math.min(e, p + len);
    p += len;
    if (a >= b) continue;
    var piece = node;
    if (a - (p - len) > 0) piece = piece.splitText(a - (p - len));
    if (b - a < piece.data.length) piece.splitText(b - a);
    var mark = document.createElement('mark');
    mark.className = 'hl';
    mark.setAttribute('data-id', id);
    piece.parentNode.insertBefore(mark, piece);
    mark.appendChild(piece);
  }
}
function remove(id) {
  var marks = marksOf(String(id));
  for (var i = 0; i < marks.length; i++) {
    var m = marks[i], parent = m.parentNode;
    if (!parent) continue;
    while (m.firstChild) parent.insertBefore(m.firstChild, m);
    parent.removeChild(m);
    parent.normalize();
  }
  return 1;
}
function apply(list) {
  var ids = [];
  if (!list || !list.length) return ids;
  var bs = blocks();
  for (var i = 0; i < list.length; i++) {
    var rec = list[i];
    if (!rec || typeof rec.id !== 'string') continue;
    if (marksOf(rec.id).length) { ids.push(rec.id); continue; }
    for (var k = 0; k < bs.length; k++) {
      var text = bs[k].textContent;
      if (fingerprint(text) !== rec.msg) continue;
      if (text.substring(rec.start, rec.end) === rec.text && rec.start < rec.end) {
        paint(bs[k], rec.start, rec.end, rec.id);
        ids.push(rec.id);
      }
      break;
    }
  }
  return ids;
}
function clear() {
  var all = document.querySelectorAll('mark.hl'), seen = {}, ids = [];
  for (var i = 0; i < all.length; i++) {
    var id = all[i].getAttribute('data-id');
    if (!seen[id]) { seen[id] = true; ids.push(id); }
  }
  for (var j = 0; j < ids.length; j++) remove(ids[j]);
  return 1;
}
function scrollTo(id) {
  var marks = marksOf(String(id));
  if (!marks.length) return 0;
  marks[0].scrollIntoView({block: 'center'});
  return 1;
}
function at(x, y) {
  var e = document.elementFromPoint(x, y);
  var m = e && e.closest ? e.closest('mark.hl') : null;
  return m ? m.getAttribute('data-id') : null;
}
function count() { return document.querySelectorAll('mark.hl').length; }
function released() {
  var sel = window.getSelection();
  if (!sel || sel.isCollapsed || !sel.rangeCount) return;
  var range = sel.getRangeAt(0), bs = blocks(), block = null;
  for (var i = 0; i < bs.length; i++) {
    if (bs[i].contains(range.startContainer)) { block = bs[i]; break; }
  }
  if (!block) return;
  var all = block.textContent;
  var start = offset(block, range.startContainer, range.startOffset);
  var end = block.contains(range.endContainer) ? offset(block, range.endContainer, range.endOffset) : all.length;
  var text = all.substring(start, end);
  if (!text || !/\S/.test(text)) return;
  qorPost('hl', {msg: fingerprint(all), start: start, end: end, text: text, sel: sel.toString()});
}
window.__shl = {apply: apply, remove: remove, clear: clear, scrollTo: scrollTo, at: at, count: count};
// The selection settles after mouse-up: the check runs as the next task. Timers never fire in
// a page whose own scripts are off, so a message-channel task stands in for a zero-delay timer.
var later = new MessageChannel();
later.port1.onmessage = released;
document.addEventListener('mouseup', function() { later.port2.postMessage(0); });
})();)JS";

}  // namespace

// Running the script again in the same page does nothing, as window.__shl is already set. A
// highlight that crosses text nodes becomes several marks with one id: range 3 to 8 over "Hello "
// and a bold "world" wraps "lo " and "wo". remove unwraps them all and joins the split text nodes
// again. apply returns the ids it painted or found already painted; of two blocks with equal text,
// the first gets the highlight. A selection that starts outside every block, or is blank, is not
// posted; one that runs past its block is cut at the block's end, while sel keeps the whole
// selection.
std::string_view source() { return kSource; }

}  // namespace qor::CardHighlightScript

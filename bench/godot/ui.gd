# The menu-like UI both peer scenes build: windows of a panel, a title and three buttons with their
# labels, like the game's menu scene, up to `nodes` UI nodes. Returns the first label, which a
# one-second timer rewrites as the stamina panel does.
static func build(owner, nodes):
	var layer = CanvasLayer.new()
	owner.add_child(layer)
	var root = Control.new()
	root.anchor_right = 1
	root.anchor_bottom = 1
	layer.add_child(root)
	var built = 1
	var label = null
	while built < nodes:
		var panel = ColorRect.new()
		panel.rect_size = Vector2(480, 320)
		root.add_child(panel)
		built += 1
		for kind in ["Label", "Button", "Label", "Button", "Label", "Button", "Label"]:
			if built >= nodes:
				break
			var node = Label.new() if kind == "Label" else Button.new()
			node.text = "第%d关" % built
			panel.add_child(node)
			built += 1
			if label == null and kind == "Label":
				label = node
	return [label, built]
